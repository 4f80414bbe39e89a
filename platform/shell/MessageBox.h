#pragma once
// Modal message boxes. Every message box is also written to stderr (caption
// and text), so that a report is never lost. SDL's message box waits forever
// under a virtual X server with no window manager, so when the environment
// variable SKIMMERDASH_NO_DIALOGS or CI is set no box is shown and the
// default answer is taken at once.
#include <functional>
#include <string>

class Window;

enum class MessageBoxIcon { Error, Warning, Information, Question };
enum class MessageBoxButtons { Ok, AbortRetryIgnore, YesNo, RetryCancel };
enum class MessageBoxAnswer { Ok, Abort, Retry, Ignore, Yes, No, Cancel };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    MessageBoxIcon icon = MessageBoxIcon::Error;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
};

// The answer of a box that is not shown: the first button (Ok, Abort, Yes),
// except Cancel for Retry/Cancel, whose Retry would only ask again.
MessageBoxAnswer defaultAnswer(MessageBoxButtons buttons);

// True when SKIMMERDASH_NO_DIALOGS or CI is set.
bool dialogsSuppressed();

// Shows the box over `owner` (may be null) and returns the button chosen; the
// default answer when boxes are suppressed or the box cannot be shown.
MessageBoxAnswer showMessageBox(Window* owner, const MessageBoxRequest& request);

// Tests answer boxes themselves; an empty hook restores the real boxes. The
// stderr copy is written either way.
using MessageBoxHook = std::function<MessageBoxAnswer(const MessageBoxRequest&)>;
void setMessageBoxHook(MessageBoxHook hook);
