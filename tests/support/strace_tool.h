#pragma once

#include <QString>

namespace ilvane::test {

//! Whether strace can inject faults into the bridge's runs here.
struct StraceCheck {
  QString path;          //!< the strace binary; empty when it cannot be used
  bool refused = false;  //!< this kernel or container forbids tracing (ptrace): skip, don't fail
  QString message;       //!< why it cannot be used
};

//! Finds strace and lets it inject a fault into a trivial process once.
StraceCheck checkStrace();

}  // namespace ilvane::test
