#pragma once

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Support/ShareService.h"
#include "TavrinCore/Sharing/ShareClient.h"

namespace tavrin::testing {

// A digest straight from OpenSSL, in lowercase hex.
inline std::string digestHex(std::string_view bytes, const EVP_MD* kind) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

inline std::string sha256Hex(std::string_view bytes) { return digestHex(bytes, EVP_sha256()); }

// Tests against the reference share service: each starts from the service's defaults, with the API key
// "test-key" accepted and no e-mail confirmation asked of install identities.
class ShareServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service().reset();
        configure(R"({"requireEmail": false, "apiKeys": ["test-key"]})");
    }

    static ShareService& service() { return ShareService::shared(); }
    static void configure(std::string_view json) { service().configure(JSONTree::parse(json)); }
    static void fault(std::string_view json) { service().addFault(JSONTree::parse(json)); }

    static ShareClient keyClient() { return ShareClient(service().endpoint(), std::string("test-key")); }
    static ShareClient installClient(std::string id = "install-1") {
        return ShareClient(service().endpoint(), ShareAuth::install(std::move(id)));
    }

    // The logged requests whose method matches and whose path holds the text.
    static std::vector<JSONTree> requests(std::string_view method, std::string_view pathPart) {
        std::vector<JSONTree> matching;
        for (JSONTree& request : service().requests()) {
            const auto path = request.find("path")->string().value_or("");
            if (*request.find("method")->string() == method && path.find(pathPart) != std::string::npos) {
                matching.push_back(std::move(request));
            }
        }
        return matching;
    }

    static bool hasHeader(const JSONTree& request, std::string_view name) {
        return request.find("headers")->find(name) != nullptr;
    }
    static std::string header(const JSONTree& request, std::string_view name) {
        const JSONTree* value = request.find("headers")->find(name);
        return value != nullptr ? value->string().value_or("") : "";
    }

    // The ShareError the work throws; a failure when it throws nothing or something else.
    static ShareError shareError(const std::function<void()>& work) {
        try {
            work();
        } catch (const ShareError& error) {
            return error;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "threw " << other.what();
            return ShareError::server(-999);
        }
        ADD_FAILURE() << "threw nothing";
        return ShareError::server(-999);
    }
};

}  // namespace tavrin::testing
