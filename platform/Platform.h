#pragma once

#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/FontChooser.h"
#include "platform/MessageService.h"
#include "platform/PasswordPrompt.h"
#include "platform/UrlOpener.h"

namespace platform {

// The desktop services a window uses, handed to it by the composition root (or by a test).
// None of the pointers is owned here.
struct Platform {
    MessageService* messages = nullptr;
    FileChooser* files = nullptr;
    FontChooser* fonts = nullptr;
    Clock* clock = nullptr;
    PasswordPrompt* passwords = nullptr;  // may be null: the window then uses its own dialog
    UrlOpener* urls = nullptr;
};

}  // namespace platform
