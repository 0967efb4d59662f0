#include "platform/ErrorReason.h"

#include <cerrno>
#include <cstring>

const char* ErrorReason(int error) {
  switch (error) {
    case 0: return nullptr;
    case ENOSPC:
    case EDQUOT: return "Disk Full";
    case EACCES:
    case EPERM: return "No Permission";
    case ENOENT: return "Not Found";  // the file to read, or the folder to write in
    case ENOTDIR: return "Not Found";
    case EROFS: return "Read-Only Disk";
    case EISDIR: return "Is a Folder";
    case ESPIPE: return "Not a File";  // what the open of a FIFO or a device is refused with
    case ENAMETOOLONG: return "Name Too Long";
    case ENOMEM: return "Out of Memory";
    case EFBIG: return "File Too Large";
    case EIO: return "Disk Error";
    case EMFILE:
    case ENFILE: return "Too Many Open Files";
    case ELOOP: return "Link Loop";
    default: return std::strerror(error);
  }
}
