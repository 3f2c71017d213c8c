#pragma once

// A browser in miniature for driving the local game site over loopback: one session cookie,
// redirects reported rather than followed, targets sent exactly as written.

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

inline constexpr std::string_view kNotLoggedIn =
    "Oops! You cannot view this page because you are not logged in, or perhaps you have not "
    "created an account yet!";

struct Page {
    int status = 0; // 0: the site gave no answer
    std::string body;
    std::string location;
    httplib::Headers headers;
    httplib::Error error = httplib::Error::Success;

    // The header's value, empty when the answer has none.
    std::string header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }

    bool has(std::string_view text) const { return body.find(text) != std::string::npos; }
    bool hasIgnoringCase(std::string_view text) const
    {
        const auto same = [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a))
                   == std::toupper(static_cast<unsigned char>(b));
        };
        return std::search(body.begin(), body.end(), text.begin(), text.end(), same) != body.end();
    }
    bool hasSubmit(std::string_view label) const
    {
        return has("<input type=\"submit\" value=\"" + std::string(label) + "\">");
    }
};

class SiteBrowser {
public:
    explicit SiteBrowser(int port)
        : client_("127.0.0.1", port)
    {
        client_.set_url_encode(false);
        client_.set_read_timeout(10, 0);
    }

    void setReadTimeoutMs(int ms) { client_.set_read_timeout(ms / 1000, (ms % 1000) * 1000); }

    Page get(const std::string& target) { return take(client_.Get(target, cookie())); }
    Page post(const std::string& path, const httplib::Params& fields)
    {
        return take(client_.Post(path, cookie(), fields));
    }
    Page postRaw(const std::string& path, const std::string& body, const std::string& contentType)
    {
        return take(client_.Post(path, cookie(), body, contentType));
    }
    Page postMultipart(const std::string& path, const httplib::MultipartFormDataItems& parts)
    {
        return take(client_.Post(path, cookie(), parts));
    }

    // The two login steps as a player takes them; returns the answer to the password.
    Page logIn(const std::string& user, const std::string& password)
    {
        get("/loginpage.phtml");
        post("/hi.phtml", {{"username", user}});
        return post("/login.phtml", {{"username", user}, {"password", password}});
    }

    std::string session; // the session cookie's value, empty when the site gave none

private:
    httplib::Headers cookie() const
    {
        if (session.empty())
            return {};
        return {{"Cookie", "np_session=" + session}};
    }

    Page take(const httplib::Result& result)
    {
        Page page;
        page.error = result.error();
        if (!result)
            return page;
        page.status = result->status;
        page.body = result->body;
        page.location = result->get_header_value("Location");
        page.headers = result->headers;
        const std::string setCookie = result->get_header_value("Set-Cookie");
        const std::string prefix = "np_session=";
        if (setCookie.starts_with(prefix))
            session = setCookie.substr(prefix.size(), setCookie.find(';') - prefix.size());
        return page;
    }

    httplib::Client client_;
};

} // namespace testsupport
