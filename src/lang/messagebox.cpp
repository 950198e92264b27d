/*
 * Every message box goes through one replaceable hook. The default prints "[caption] text" to
 * stderr and answers Yes for yes/no boxes, OK for all others. showError adds the error icon and a
 * translated caption.
 */
#include "lang/messagebox.h"

#include "lang/langtext.h"

#include <cstdio>
#include <string>
#include <utility>

namespace lang {
namespace {

int defaultBox(std::string_view text, std::string_view caption, unsigned flags)
{
    std::fprintf(stderr, "[%.*s] %.*s\n", int(caption.size()), caption.data(), int(text.size()), text.data());
    switch (flags & MbButtonMask) {
    case MbYesNo:
    case MbYesNoCancel:
        return IdYes;
    default:
        return IdOk;
    }
}

MessageBoxHook& hook()
{
    // Initialised on first use, so the default is in place before any hook is set.
    static MessageBoxHook current = defaultBox;
    return current;
}

}  // namespace

MessageBoxHook setMessageBoxHook(MessageBoxHook newHook)
{
    // A null hook restores the default, so the call at 107 always has a target.
    if (!newHook)
        newHook = defaultBox;
    return std::exchange(hook(), std::move(newHook));
}

int showMessageBox(std::string_view text, std::string_view caption, unsigned flags)
{
    return hook()(text, caption, flags);
}

int showError(std::string_view text, unsigned flags)
{
    return showMessageBox(text, translated("###Error##Fehler##Chyba"), flags | MbIconError);
}

}  // namespace lang
