#pragma once

#include "foundation/x_string.h"

//! The application information the import index header names. The frame hands
//! it to the engine; the writer never looks it up itself.
struct PDEAppInfo {
  //! Base name of the import index ("<appShortName_>.PDE").
  XString appShortName_;
  XString appTitle_;
  XString appType_;
  XString appVersion_;
  //! Build date as "MMM DD YYYY HH:NN:SS"; written as "MMM DD, YYYY".
  XString appBuildDate_;
  //! Creator named by the pragma when the settings give none.
  XString appAlias_;
};
