#pragma once

#include <cstdint>

#include "foundation/x_string.h"

//! A path to a file or a folder. A folder spec always ends with "/"; a file spec has a
//! name part after the last "/". Paths are kept to 259 bytes, as the import folder layout
//! has always been, so a spec that fits here fits everywhere the bridge hands it on.
class XFileSpec {
 public:
  static constexpr int32_t kMaxPath = 259;

  //! The empty spec (neither file nor folder until a path is set).
  XFileSpec() = default;
  //! SetPath(path).
  explicit XFileSpec(const XString& path) { SetPath(path); }

  //! Takes a path; text after the last "/" is the name part, a trailing "/" makes a folder spec.
  //! Throws XException for a path starting with "." (relative) or longer than 259 bytes.
  void SetPath(const XString& path);
  //! Replaces the name part (or appends "/" + name when there is no "/"); empty leaves a folder
  //! spec. Throws XException "Appended length (...)" when the path would pass 259 bytes.
  void SetName(const XString& name);
  //! SetName(name), then makes the result a folder spec.
  void AddFolder(const XString& name);
  //! Ensures the trailing "/" (empty becomes "/") and drops the name part.
  void MakeFolderSpec();
  //! The folder holding a file spec, or the folder above a folder spec; empty when none.
  XFileSpec Parent() const;

  //! The whole path.
  const XString Path() const { return path_; }
  //! The name part of a file spec; empty for a folder spec.
  XString Name() const;
  //! The last folder name of a folder spec ("b" for "/a/b/"); the name part of a file spec.
  XString LastComponent() const;
  //! True for a folder spec (no name part), including the empty spec.
  bool IsFolder() const { return namePos_ < 0; }
  //! True when no path is set.
  bool IsEmpty() const { return path_.IsEmpty(); }

  //! True when something exists at the path.
  bool Exists() const;
  //! Creates a missing folder (parents first, top down) or a missing empty file. Throws
  //! XException when a file cannot be created or the top of the path does not exist.
  //! mode (less the process's umask) is that of the folder or file itself when it is
  //! made; missing parents are made with 0777. An existing one keeps its mode.
  void Create(unsigned mode) const;
  //! Create with 0777 for a folder and 0666 for a file: the umask decides.
  void Create() const { Create(IsFolder() ? 0777u : 0666u); }
  //! Deletes a file, or a folder with its files and its subfolders not starting with ".";
  //! nothing when missing. Throws XException when a file cannot be deleted; folders that
  //! cannot be removed (still holding such subfolders) are left in place.
  void Delete() const;
  //! Gives this file the name and folder of target (both on one file system), in one step: a
  //! reader sees either the old name or the new one, never a part. With replace an existing
  //! target is replaced; without, an existing target is left alone and XException results.
  //! Throws XException "Could not rename file: path to: target" (errno as code) on failure.
  void RenameTo(const XFileSpec& target, bool replace) const;
  //! Writes the entries of this folder (or of the folder holding this file) through to the
  //! disk, so that a file created or renamed in it keeps its name after a power cut. A file
  //! system that cannot sync a folder counts as done. Throws XException "Could not sync
  //! folder: path" when the folder cannot be opened or the sync fails.
  void SyncFolder() const;
  //! Deletes the files (not folders) in folder whose names match pattern ("*" and "?",
  //! letter case ignored; empty means "*.*"). Throws XException when one cannot be deleted.
  static void DeleteMatching(const XFileSpec& folder, const XString& pattern);

  bool operator==(const XFileSpec& other) const { return path_ == other.path_; }

 private:
  void FindNamePart();

  XString path_;
  int32_t namePos_ = -1;
};
