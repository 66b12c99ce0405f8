#pragma once
// The results of the acquisition calls, which the scanning helper (tools/OV_Scan) also
// gives in its answer: a header of its own, without Qt, for both.

namespace acquisition {

enum Result : int {
  kOk = 0,
  kCancelled = 1,  // the user cancelled a dialog or the scan
  kNoDevice = 2,   // no source is available
  kFailed = 3,     // the device or the file failed; already reported to the user
  kBusy = 4,       // another acquisition is running
};

}  // namespace acquisition
