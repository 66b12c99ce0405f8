#pragma once
// Reading one value of a profile (INI) file, with the classic profile rules.
#include <QString>

namespace ovu {

// Section and key are matched without regard to case; the value is trimmed and one pair
// of surrounding double quotes is removed. A missing file, section or key gives "".
// At most 1023 characters are returned, as the classic 1024-character buffer allowed.
QString ReadIniString(const QString& file, const QString& section, const QString& key);

}  // namespace ovu
