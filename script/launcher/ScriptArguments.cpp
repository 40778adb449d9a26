/*
 * Passes over arguments by reading and dropping them, so "dds" moves the reader on by three. An
 * unlisted letter counts as a text.
 */
#include "script/launcher/ScriptArguments.h"

namespace Orvex {

void ScriptArguments::Skip(const _chara* kinds) {
  for (; *kinds != 0; ++kinds) {
    switch (*kinds) {
      case 'i':
        Int();
        break;
      case 'w':
        Word();
        break;
      case 'd':
        Dword();
        break;
      case 'b':
        Bool();
        break;
      default:
        Text();
        break;
    }
  }
}

}  // namespace Orvex
