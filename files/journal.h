// The rollback journal of a save in place, and the recovery from it. Before a save overwrites a file in
// place, the file's old content is copied into a journal, put on disk and sealed; the journal is removed
// only once the new content is on disk. A journal that is still there when the file is next opened
// belongs to a save that was killed or lost its power: whoever holds the file's lock then puts the old
// content back from it and removes it. POSIX (Linux); inside the file library only.
//
// The journal lies beside the file as ".NAME.INODE.journal" or, where the file's folder cannot take it,
// in the user's state folder ($XDG_STATE_HOME/calvora, else ~/.local/state/calvora) under the file's real
// path with '/' written as "%2F", its device and its inode. Its header names the file (path, device,
// inode and birth time); the old content follows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/descriptor.h"
#include "files/file_place.h"

namespace files {

// The user's state folder for the journals; empty when neither XDG_STATE_HOME nor a home folder tells.
std::string stateFolder();

class Journal {
 public:
  // Where the journal could not be kept: `error` the errno of the last place tried, `nowhere` true when
  // every place refused for want of permission (a folder we may not write, a read-only file system).
  struct Refusal {
    int error = 0;
    bool nowhere = false;
  };

  // Copies the first `size` bytes of `file` (the file `identity` and `place` describe) into a new journal,
  // beside the file or in the state folder, whichever takes it first (the state folder first when not
  // `besideFirst`: the file's disk is short of room); puts it on disk and seals it. Nullopt and `refusal`
  // filled when no place takes it.
  static std::optional<Journal> keep(int file, const FileIdentity& identity, const FilePlace& place,
                                     std::uint64_t size, bool besideFirst, Refusal& refusal);

  // Finds the journal a killed save of the open file `file` left, sealed or not. Only a journal that
  // belongs to us, to root or to the file's owner, and that no one else may write, is trusted: anyone may
  // put a file of that name in a shared folder.
  static std::optional<Journal> find(int file, const FileIdentity& identity, const FilePlace& place);

  // Puts the old content back into `file` and on disk, when the journal was sealed; an unsealed journal
  // was never relied on, and the file was not touched. 0 or the errno.
  int restore(int file) const;
  // Removes the journal, on disk. 0 or the errno.
  int remove();
  // The old content, as a descriptor that reads it from its start; -1 with errno when it cannot be had.
  int openContent() const;

  bool sealed() const { return sealed_; }
  bool beside() const { return beside_; }

 private:
  Journal() = default;
  // Points the journal at its place: the file's folder (`beside`) or the state folder. False when that place
  // cannot be named.
  bool aimAt(bool beside, const FilePlace& place, const FileIdentity& identity, const std::string& state);

  Descriptor file_;
  Descriptor folder_;
  bool folderSyncable_ = false;
  std::string name_;
  std::uint64_t size_ = 0;
  bool sealed_ = false;
  bool beside_ = false;
};

// Under the lock of `file`, held for writing: puts back what a killed save of it left. 0 or the errno.
int recoverKilledSave(int file, const FileIdentity& identity, const FilePlace& place);

}  // namespace files
