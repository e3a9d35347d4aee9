#include "ops/sharelogin.h"

#include "core/text.h"

#include <algorithm>
#include <string_view>

namespace zentrix {
namespace {

// "%41" -> "A"; anything that is no escape stays as it is.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The question's word and gio's suggestion: "Domain [WORKGROUP]: " gives
// "Domain" and "WORKGROUP".
void splitPrompt(const std::string& prompt, std::string& word, std::string& suggestion) {
    std::string text = prompt;
    while (!text.empty() && (text.back() == ' ' || text.back() == ':'))
        text.pop_back();
    const size_t open = text.find(" [");
    if (open != std::string::npos && text.back() == ']') {
        word = text.substr(0, open);
        suggestion = text.substr(open + 2, text.size() - open - 3);
    } else {
        word = text;
        suggestion.clear();
    }
}

} // namespace

ShareLogin::ShareLogin(const std::string& uri, std::string password, AskUser askUser)
    : m_password(std::move(password)), m_askUser(std::move(askUser)) {
    // scheme://[domain;]user[:password]@host/...
    const size_t scheme = uri.find("://");
    if (scheme == std::string::npos)
        return;
    const size_t start = scheme + 3;
    const size_t end = std::min(uri.find('/', start), uri.size());
    const std::string_view authority = std::string_view(uri).substr(start, end - start);
    const size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return;
    std::string_view userInfo = authority.substr(0, at);
    userInfo = userInfo.substr(0, userInfo.find(':'));
    if (const size_t semicolon = userInfo.find(';'); semicolon != std::string_view::npos) {
        m_domain = percentDecoded(userInfo.substr(0, semicolon));
        userInfo = userInfo.substr(semicolon + 1);
    }
    m_user = percentDecoded(userInfo);
}

std::optional<std::string> ShareLogin::Answer(const std::string& prompt) {
    std::string word, suggestion;
    splitPrompt(prompt, word, suggestion);
    // A line break would answer the next question too.
    auto line = [](const std::string& text) -> std::optional<std::string> {
        if (text.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        return text;
    };
    if (word == "User") {
        if (!m_user.empty())
            return line(m_user);
        const std::optional<std::string> asked =
            m_askUser ? m_askUser(suggestion) : std::optional<std::string>(suggestion);
        if (!asked) {
            m_userCancelled = true;
            return std::nullopt;
        }
        m_user = *asked;
        return line(m_user);
    }
    if (word == "Domain")
        return line(m_domain); // empty: gio's suggestion stands
    if (word == "Password") {
        if (m_passwordGiven) {
            m_passwordRefused = true;
            return std::nullopt;
        }
        m_passwordGiven = true;
        return line(m_password);
    }
    return std::nullopt;
}

} // namespace zentrix
