#pragma once
// The page the acquisition timing programs scan: a colour A4 page from SANE's test device.
#include <QString>

#include "tests/platform/SaneTestConfig.h"

namespace bench {

inline void useA4Page(const QString& dpi) {
  sanetest::useConfig({QStringLiteral("test")}, {"mode Color", "depth 8", "resolution " + dpi, "geometry_max 300.0",
                                                 "br_x 210.0", "br_y 297.0", "test-picture \"Color pattern\""});
}

}  // namespace bench
