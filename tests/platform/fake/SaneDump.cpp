// A plain SANE frontend for the tests, sharing nothing with the program: it scans one
// image from a device and writes every frame as the device sent it, so that a test can
// read the bytes by SANE's own rules and hold the program's picture against them.
//   sane_dump DEVICE > frames
// For each frame, a line "format last_frame bytes_per_line pixels_per_line lines depth
// size", then its `size` bytes. Exit code 0 when the scan ended well.
#include <sane/sane.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  SANE_Int version = 0;
  if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return 3;
  SANE_Handle h = nullptr;
  if (sane_open(argv[1], &h) != SANE_STATUS_GOOD) return 4;
  int status = 0;
  for (int frames = 0; frames < 3; ++frames) {
    if (sane_start(h) != SANE_STATUS_GOOD) {
      status = 5;
      break;
    }
    SANE_Parameters p{};
    if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) {
      status = 6;
      break;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    SANE_Status s;
    SANE_Int len = 0;
    while ((s = sane_read(h, chunk, sizeof chunk, &len)) == SANE_STATUS_GOOD) bytes.insert(bytes.end(), chunk, chunk + len);
    if (s != SANE_STATUS_EOF) {
      status = 7;
      break;
    }
    std::printf("%d %d %d %d %d %d %zu\n", int(p.format), int(p.last_frame), int(p.bytes_per_line),
                int(p.pixels_per_line), int(p.lines), int(p.depth), bytes.size());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    if (p.last_frame) break;
  }
  sane_cancel(h);
  sane_close(h);
  sane_exit();
  std::fflush(stdout);
  return status;
}
