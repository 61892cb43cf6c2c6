/*
 * Turns errno values into short Turkish phrases for file error messages; related codes such as
 * EACCES and EPERM, or EMFILE and ENFILE, share one phrase.
 */
#include "files/file_errors.h"

#include <cerrno>
#include <cstring>

std::string systemErrorText(int errorCode) {
  switch (errorCode) {
    case EACCES:
    case EPERM:
      return "erişim izni yok";
    case EROFS:
      return "dosya sistemi salt okunur";
    case ENOSPC:
      return "diskte yer kalmadı";
    case EDQUOT:
      return "disk kotası doldu";
    case EFBIG:
      return "dosya boyutu sınırı aşıldı";
    case EISDIR:
      return "bu adda bir klasör var";
    case ENOENT:
    case ENOTDIR:
      return "klasör bulunamadı";
    case ENAMETOOLONG:
      return "dosya adı çok uzun";
    case ELOOP:
      return "sembolik bağlantılar bir döngü oluşturuyor";
    case EIO:
      return "giriş/çıkış hatası";
    case EMFILE:
    case ENFILE:
      return "açık dosya sayısı sınırda";
    case ENOMEM:
      return "bellek yetersiz";
    // Any other code still gets a reason: its number and the system's strerror text, in
    // parentheses.
    default: {
      std::string text = "sistem hatası ";
      text += std::to_string(errorCode);
      text += " (";
      text += std::strerror(errorCode);
      text += ')';
      return text;
    }
  }
}
