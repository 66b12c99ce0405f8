// A SANE backend whose devices fail as faulty drivers do, for the acquisition tests.
// SANE's dll backend loads it as "faulty" (libsane-faulty.so.1, found through
// LD_LIBRARY_PATH). Its devices:
//   crash  dies of a segmentation fault in sane_start;
//   stall  sends half of a 100 x 100 grey image, then blocks in sane_read, and never
//          returns from sane_cancel either;
//   cut    sends half of the same image, then waits in sane_read until it is cancelled,
//          and ends the frame there as if it were whole;
//   gate   sends half of the same image, then waits until the file OSTRAVEL_FAULTY_GATE
//          names exists, and sends the rest;
//   apart  sends the whole image, scanned at resolutions of its own across and down: its
//          "x-resolution" is an integer, 300, and its "y-resolution" a fixed-point value
//          set to 599 that the device settles at 600 when the scan starts; its
//          "resolution", 75, is inactive.
// With OSTRAVEL_FAULTY_SANE=crash-listing in the environment, listing the devices crashes;
// with stall-listing, the listing never returns.
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSide = 100;

const SANE_Device kCrash{"crash", "Faulty", "crashing", "virtual device"};
const SANE_Device kStall{"stall", "Faulty", "stalling", "virtual device"};
const SANE_Device kCut{"cut", "Faulty", "cut short", "virtual device"};
const SANE_Device kGate{"gate", "Faulty", "gated", "virtual device"};
const SANE_Device kApart{"apart", "Faulty", "resolutions apart", "virtual device"};
const SANE_Device* kDevices[] = {&kCrash, &kStall, &kCut, &kGate, &kApart, nullptr};

struct Handle {
  const SANE_Device* device;
  int sent;
  std::atomic<bool> cancelled;
  bool started;
};
Handle g_handles[5] = {{&kCrash, 0, false, false}, {&kStall, 0, false, false}, {&kCut, 0, false, false},
                       {&kGate, 0, false, false}, {&kApart, 0, false, false}};

// The options of "apart": their count, then the three resolutions.
constexpr SANE_Int kOptionCount = 4;
const SANE_Option_Descriptor kOptions[kOptionCount] = {
    {SANE_NAME_NUM_OPTIONS, "", "", SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT,
     SANE_CONSTRAINT_NONE, {nullptr}},
    {SANE_NAME_SCAN_RESOLUTION, "", "", SANE_TYPE_FIXED, SANE_UNIT_DPI, sizeof(SANE_Word),
     SANE_CAP_SOFT_DETECT | SANE_CAP_SOFT_SELECT | SANE_CAP_INACTIVE, SANE_CONSTRAINT_NONE, {nullptr}},
    {SANE_NAME_SCAN_X_RESOLUTION, "", "", SANE_TYPE_INT, SANE_UNIT_DPI, sizeof(SANE_Word),
     SANE_CAP_SOFT_DETECT | SANE_CAP_SOFT_SELECT, SANE_CONSTRAINT_NONE, {nullptr}},
    {SANE_NAME_SCAN_Y_RESOLUTION, "", "", SANE_TYPE_FIXED, SANE_UNIT_DPI, sizeof(SANE_Word),
     SANE_CAP_SOFT_DETECT | SANE_CAP_SOFT_SELECT, SANE_CONSTRAINT_NONE, {nullptr}},
};

// Read through a volatile pointer, so that the compiler keeps the faulting write.
int* volatile g_nowhere = nullptr;

[[noreturn]] void crash() {
  *g_nowhere = 1;
  std::abort();
}

[[noreturn]] void blockForGood() {
  for (;;) ::pause();
}

}  // namespace

extern "C" {

SANE_Status sane_faulty_init(SANE_Int* version, SANE_Auth_Callback) {
  if (version) *version = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, 0);
  return SANE_STATUS_GOOD;
}

void sane_faulty_exit() {}

SANE_Status sane_faulty_get_devices(const SANE_Device*** list, SANE_Bool) {
  const char* fault = std::getenv("OSTRAVEL_FAULTY_SANE");
  if (fault && std::strcmp(fault, "crash-listing") == 0) crash();
  if (fault && std::strcmp(fault, "stall-listing") == 0)
    for (;;) ::pause();
  *list = kDevices;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_open(SANE_String_Const name, SANE_Handle* handle) {
  for (Handle& h : g_handles)
    if (name && std::strcmp(name, h.device->name) == 0) {
      h.sent = 0;
      h.cancelled = false;
      h.started = false;
      *handle = &h;
      return SANE_STATUS_GOOD;
    }
  return SANE_STATUS_INVAL;
}

void sane_faulty_close(SANE_Handle) {}

// Only "apart" has options; the others have none, not even their count.
const SANE_Option_Descriptor* sane_faulty_get_option_descriptor(SANE_Handle handle, SANE_Int n) {
  const Handle* h = static_cast<Handle*>(handle);
  return h->device == &kApart && n >= 0 && n < kOptionCount ? &kOptions[n] : nullptr;
}

SANE_Status sane_faulty_control_option(SANE_Handle handle, SANE_Int n, SANE_Action action, void* value, SANE_Int*) {
  const Handle* h = static_cast<Handle*>(handle);
  if (h->device != &kApart || action != SANE_ACTION_GET_VALUE || n < 0 || n >= kOptionCount)
    return SANE_STATUS_UNSUPPORTED;
  const SANE_Word values[kOptionCount] = {kOptionCount, SANE_FIX(75), 300, SANE_FIX(h->started ? 600 : 599)};
  std::memcpy(value, &values[n], sizeof(SANE_Word));
  return SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_get_parameters(SANE_Handle, SANE_Parameters* p) {
  p->format = SANE_FRAME_GRAY;
  p->last_frame = SANE_TRUE;
  p->bytes_per_line = kSide;
  p->pixels_per_line = kSide;
  p->lines = kSide;
  p->depth = 8;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_start(SANE_Handle handle) {
  Handle* h = static_cast<Handle*>(handle);
  if (h->device == &kCrash) crash();
  h->sent = 0;
  h->started = true;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_read(SANE_Handle handle, SANE_Byte* data, SANE_Int most, SANE_Int* length) {
  Handle* h = static_cast<Handle*>(handle);
  const int whole = kSide * kSide, half = whole / 2;
  if (h->sent >= whole) return SANE_STATUS_EOF;
  if (h->sent >= half && h->device != &kApart) {
    if (h->device == &kCut) {
      h->cancelled.wait(false);
      return SANE_STATUS_EOF;
    }
    if (h->device != &kGate) blockForGood();
    const char* gate = std::getenv("OSTRAVEL_FAULTY_GATE");
    while (!h->cancelled && (!gate || ::access(gate, F_OK) != 0)) ::usleep(10000);
    if (h->cancelled) return SANE_STATUS_CANCELLED;
  }
  const int end = h->sent >= half ? whole : half;
  const int n = most < end - h->sent ? most : end - h->sent;
  std::memset(data, 0x80, size_t(n));
  h->sent += n;
  *length = n;
  return SANE_STATUS_GOOD;
}

void sane_faulty_cancel(SANE_Handle handle) {
  Handle* h = static_cast<Handle*>(handle);
  h->started = false;
  if (h->device == &kStall) blockForGood();
  h->cancelled = true;
  h->cancelled.notify_all();
}

SANE_Status sane_faulty_set_io_mode(SANE_Handle, SANE_Bool) { return SANE_STATUS_UNSUPPORTED; }

SANE_Status sane_faulty_get_select_fd(SANE_Handle, SANE_Int*) { return SANE_STATUS_UNSUPPORTED; }

}  // extern "C"
