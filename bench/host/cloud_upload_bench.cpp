// A 64 MiB upload through the carrier's parts (eight PUTs of 8 MiB, each read from the
// file and answered with a receipt) beside one plain libcurl PUT of the same bytes to the
// same loopback server, in one run.
#include "canned.h"
#include "host/cloud/carrier.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr std::size_t upload_size = 64 * 1024 * 1024;

cloud_test::CannedServer& server() {
    static cloud_test::CannedServer sink([](cloud_test::Heard const& h) -> cloud_test::Canned {
        auto const at = h.target.find("/parts/");
        if (at == std::string::npos)
            return {200, "{}"};
        auto const number = h.target.substr(at + 7, h.target.find('?') - at - 7);
        return {200, "{\"part\":" + number + ",\"etag\":\"e\"}"};
    });
    return sink;
}

// The file to upload, removed when the program ends.
struct Packed {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("zorv-upload-bench-" + std::to_string(::getpid()));
    Packed() { std::ofstream(path, std::ios::binary) << std::string(upload_size, 'x'); }
    ~Packed() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

std::filesystem::path const& packed() {
    static Packed const file;
    return file.path;
}

void CarrierSendParts(benchmark::State& state) {
    auto const carrier = zorv_host::cloud::Carrier::within(server().address(), "token", std::chrono::seconds(600));
    (void)packed();  // the file is written before the timing starts
    for (auto _ : state) {
        auto parts = carrier.send_parts("/support/r1", "u1", packed());
        if (!parts || parts->size() != 8)
            state.SkipWithError("the upload failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * upload_size));
}

void CurlOnePut(benchmark::State& state) {
    std::string const bytes(upload_size, 'x');
    auto const url = server().address() + "/whole";  // the server listens before the timing starts
    for (auto _ : state) {
        CURL* h = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, bytes.data());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char*, std::size_t s, std::size_t n, void*) { return s * n; });
        if (curl_easy_perform(h) != CURLE_OK)
            state.SkipWithError("the PUT failed");
        curl_slist_free_all(headers);
        curl_easy_cleanup(h);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * upload_size));
}

}

BENCHMARK(CurlOnePut)->Unit(benchmark::kMillisecond);
BENCHMARK(CarrierSendParts)->Unit(benchmark::kMillisecond);
