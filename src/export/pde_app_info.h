#pragma once

#include "foundation/x_string.h"

//! The application information the import index header names. The frame hands
//! it to the engine; the writer never looks it up itself.
struct PDEAppInfo {
  //! Base name of the import index ("<appShortName_>.PDE").
  XString appShortName_;
  //! Application title, named in the header block.
  XString appTitle_;
  //! Application type, named in the header block.
  XString appType_;
  //! Application version: header block, creator pragma and run configuration.
  XString appVersion_;
  //! Build date as "MMM DD YYYY HH:NN:SS"; written as "MMM DD, YYYY".
  XString appBuildDate_;
  //! Creator named by the pragma when the settings give none.
  XString appAlias_;
};
