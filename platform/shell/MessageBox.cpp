#include "platform/shell/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#include "platform/window/Window.h"
#include "platform/window/WindowSdl.h"

namespace {

MessageBoxHook& hook() {
    static MessageBoxHook h;
    return h;
}

const char* iconName(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error: return "error";
    case MessageBoxIcon::Warning: return "warning";
    case MessageBoxIcon::Information: return "information";
    case MessageBoxIcon::Question: return "question";
    }
    return "";
}

const char* answerName(MessageBoxAnswer answer) {
    switch (answer) {
    case MessageBoxAnswer::Ok: return "OK";
    case MessageBoxAnswer::Abort: return "Abort";
    case MessageBoxAnswer::Retry: return "Retry";
    case MessageBoxAnswer::Ignore: return "Ignore";
    case MessageBoxAnswer::Yes: return "Yes";
    case MessageBoxAnswer::No: return "No";
    case MessageBoxAnswer::Cancel: return "Cancel";
    }
    return "";
}

MessageBoxAnswer showSdlBox(Window* owner, const MessageBoxRequest& request) {
    MessageBoxAnswer fallback = defaultAnswer(request.buttons);
    std::string error;
    if (!acquireSdlVideo(&error)) return fallback;
    SDL_MessageBoxButtonData buttons[3];
    int count = 0;
    auto add = [&](MessageBoxAnswer answer, bool isDefault) {
        SDL_MessageBoxButtonData& b = buttons[count++];
        b.flags = isDefault ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0;
        b.buttonid = static_cast<int>(answer);
        b.text = answerName(answer);
    };
    switch (request.buttons) {
    case MessageBoxButtons::Ok: add(MessageBoxAnswer::Ok, true); break;
    case MessageBoxButtons::AbortRetryIgnore:
        add(MessageBoxAnswer::Abort, true);
        add(MessageBoxAnswer::Retry, false);
        add(MessageBoxAnswer::Ignore, false);
        break;
    case MessageBoxButtons::YesNo:
        add(MessageBoxAnswer::Yes, true);
        add(MessageBoxAnswer::No, false);
        break;
    case MessageBoxButtons::RetryCancel:
        add(MessageBoxAnswer::Retry, false);
        add(MessageBoxAnswer::Cancel, true);
        break;
    }
    SDL_MessageBoxData data{};
    switch (request.icon) {
    case MessageBoxIcon::Error: data.flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageBoxIcon::Warning: data.flags = SDL_MESSAGEBOX_WARNING; break;
    default: data.flags = SDL_MESSAGEBOX_INFORMATION; break;
    }
    data.window = owner ? sdlWindowOf(*owner) : nullptr;
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int chosen = -1;
    MessageBoxAnswer answer = fallback;
    if (SDL_ShowMessageBox(&data, &chosen) == 0 && chosen >= 0) answer = static_cast<MessageBoxAnswer>(chosen);
    releaseSdlVideo();
    return answer;
}

}  // namespace

MessageBoxAnswer defaultAnswer(MessageBoxButtons buttons) {
    switch (buttons) {
    case MessageBoxButtons::Ok: return MessageBoxAnswer::Ok;
    case MessageBoxButtons::AbortRetryIgnore: return MessageBoxAnswer::Abort;
    case MessageBoxButtons::YesNo: return MessageBoxAnswer::Yes;
    case MessageBoxButtons::RetryCancel: return MessageBoxAnswer::Cancel;
    }
    return MessageBoxAnswer::Ok;
}

bool dialogsSuppressed() { return std::getenv("SKIMMERDASH_NO_DIALOGS") != nullptr || std::getenv("CI") != nullptr; }

MessageBoxAnswer showMessageBox(Window* owner, const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s] %s: %s\n", iconName(request.icon), request.caption.c_str(), request.text.c_str());
    MessageBoxAnswer answer;
    if (hook()) {
        answer = hook()(request);
    } else if (dialogsSuppressed()) {
        answer = defaultAnswer(request.buttons);
    } else {
        answer = showSdlBox(owner, request);
    }
    if (request.buttons != MessageBoxButtons::Ok) std::fprintf(stderr, "  answer: %s\n", answerName(answer));
    std::fflush(stderr);
    return answer;
}

void setMessageBoxHook(MessageBoxHook hook_) { hook() = std::move(hook_); }
