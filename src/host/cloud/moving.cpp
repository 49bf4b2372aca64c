/*
 * Moves a space between this computer and the cloud. Going up, the space is closed, its store is
 * written to a snapshot file and uploaded with the kept files its history refers to, and then the
 * local store is set aside and the folder's home record names the cloud. Coming down, the cloud
 * hands over the space's structure and a new local space is made from its apps. Steps that can
 * fail come before the switch where possible, and what was half done is undone on failure.
 */
#include "host/cloud/moving.h"

#include "core/protocol/state_json.h"
#include "data/files/local_files.h"
#include "data/history/versions.h"
#include "data/sqlite/file.h"
#include "data/store/snapshot.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/cloud/spaces.h"
#include "host/home.h"
#include "host/host.h"
#include "host/identity.h"
#include "host/turns/answer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <unistd.h>

namespace zorv_host::cloud {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
namespace protocol = zorv_core::protocol;
using moving::Progress;
using moving::report;
using zorv_data::DataError;

namespace {

// Written inside the space's own folder; move_to_cloud removes it whether or not the upload
// succeeded.
constexpr char const* snapshot_file = "moving.snapshot";
constexpr char const* left_folder = "left-on-this-mac";
// The database with its write-ahead log and shared-memory file. They have to move together, since
// the log can hold committed data that the main file lacks.
constexpr char const* store_files[] = {"space.sqlite", "space.sqlite-wal", "space.sqlite-shm"};

// Reads errno, so it has to run before another call can change it.
CloudProblem io_failed(fs::path const& path, std::string const& what) {
    return CloudProblem::failed(what + " " + path.string() + ": " + std::strerror(errno));
}

bool is_conflict(DataError const& error) { return std::holds_alternative<DataError::Conflict>(error.kind); }

struct Begun {
    std::string id;
    std::string upload;
};

json::Read<Begun> read_begun(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Begun"));
    Begun begun;
    begun.id = ZORV_TRY(fields.required("id", json::read_string));
    begun.upload = ZORV_TRY(fields.required("upload", json::read_string));
    return begun;
}

json::Read<std::string> read_cloud_id(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Listed"));
    return fields.required("id", json::read_string);
}

// One attempt of writing the snapshot; a conflict says to start again.
struct Attempt {
    // Both empty means a conflict. A finished snapshot sets written, even when its size is 0.
    std::optional<std::uint64_t> written;
    std::optional<CloudProblem> problem;
};

// Opening with "wb" empties the file, so a new attempt never keeps bytes from the one before. A
// conflict can come from making the snapshot or from reading a later chunk, and both lead to the
// same empty result.
Attempt pack_once(MakeSnapshot const& make, fs::path const& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return {std::nullopt, io_failed(file, "create")};
    // The attempt is built as the argument, before fclose runs, so io_failed still sees the errno
    // of the call that failed.
    auto const closing = [&](Attempt attempt) {
        std::fclose(out);
        return attempt;
    };
    auto snapshot = make();
    if (!snapshot)
        return closing({std::nullopt, is_conflict(snapshot.error()) ? std::nullopt
                                                                    : std::optional(CloudProblem::failed(snapshot.error().to_string()))});
    std::uint64_t count = 0;
    for (;;) {
        auto chunk = snapshot->next();
        if (!chunk) {
            if (is_conflict(chunk.error()))
                return closing({});
            return closing({std::nullopt, CloudProblem::failed(chunk.error().to_string())});
        }
        // An absent chunk ends the snapshot; an empty one is passed over and reading goes on.
        if (!*chunk)
            break;
        if (!(*chunk)->empty() && std::fwrite((*chunk)->data(), 1, (*chunk)->size(), out) != (*chunk)->size())
            return closing({std::nullopt, io_failed(file, "write")});
        count += (*chunk)->size();
    }
    // fflush hands the buffered bytes to the system and fsync then asks for them to reach the
    // disk; in the other order fsync would miss what is still buffered.
    if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0)
        return closing({std::nullopt, io_failed(file, "flush")});
    // This doesn't go through closing because the result of fclose matters here, and a stream must
    // not be closed twice.
    if (std::fclose(out) != 0)
        return {std::nullopt, io_failed(file, "close")};
    return {count, std::nullopt};
}

}

namespace carrier {

// Tries up to three times, but only a conflict leads to another try; any other problem ends it at
// once. Returns the snapshot's size in bytes.
Cloud<std::uint64_t> pack(MakeSnapshot const& make, fs::path const& file) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto const done = pack_once(make, file);
        if (done.problem)
            return tl::make_unexpected(*done.problem);
        if (done.written)
            return *done.written;
    }
    return tl::make_unexpected(CloudProblem::failed("the space kept changing while it was being written out"));
}

}

namespace to_cloud {

// Uploads the space and returns the id the cloud gives it. It changes nothing in the folder except
// for writing the snapshot file, so after a failure the space can simply be opened again as a
// local one.
Cloud<std::string> carry(Carrier const& carrier, fs::path const& folder, protocol::SpaceLook const& look,
                         std::string const& mover, Progress const& progress) {
    auto store = zorv_data::sqlite::SqliteFile::open((folder / "space.sqlite").string()).and_then([&](auto file) {
        return zorv_data::store::SqliteStore::open(std::move(file), folder.filename().string());
    });
    if (!store)
        return tl::make_unexpected(CloudProblem::failed(store.error().to_string()));
    auto const size = ZORV_TRY(carrier::pack([&] { return zorv_data::store::snapshot_of(*store); }, folder / snapshot_file));

    // The kept files the history refers to that are here, with their sizes.
    std::vector<std::pair<zorv_core::files::Hash, std::uint64_t>> files;
    zorv_data::files::LocalFiles kept(folder / "files");
    std::vector<zorv_core::files::Hash> referred;
    auto listed = (*store)->read_sql([&](zorv_data::driver::Sql& sql) -> zorv_core::Result<void, DataError> {
        referred = ZORV_TRY(zorv_data::history::referred_files(sql));
        return {};
    });
    // The hashes are copied out by now, so the store is let go before the long upload and before
    // switch_to renames its files.
    store->reset();
    if (!listed)
        return tl::make_unexpected(CloudProblem::failed(listed.error().to_string()));
    for (auto const& hash : referred) {
        std::error_code ec;
        // A file that is missing here gives an error code and is left out of the upload; it
        // doesn't fail the move.
        auto const bytes = fs::file_size(kept.path_of(hash), ec);
        if (!ec)
            files.emplace_back(hash, bytes);
    }

    // With a snapshot of 1000 bytes and files of 200 and 300, total becomes 1500. The sizes were
    // read earlier, so a file that disappears before its turn leaves sent below total.
    moving::moving_step::Sending sending{0, size};
    for (auto const& [hash, bytes] : files)
        sending.total += bytes;
    report(progress, sending);
    auto const begun = carrier.as(ZORV_TRY(carrier.post("/arrivals", {}, std::nullopt)), read_begun);
    if (!begun)
        return tl::make_unexpected(begun.error());
    auto const base = "/arrivals/" + segment(begun->id);
    // The callback's number is added to sent, so it counts as the bytes gained since the last
    // call, not as a running total.
    auto const parts = ZORV_TRY(carrier.send_parts(base, begun->upload, folder / snapshot_file, [&](std::size_t n) {
        sending.sent += n;
        report(progress, sending);
    }));
    for (auto const& [hash, bytes] : files) {
        auto read = kept.get(hash);
        if (!read)
            return tl::make_unexpected(CloudProblem::failed(read.error().to_string()));
        if (!*read)
            continue;  // gone since it was listed
        ZORV_TRY(carrier.put_file(base, hash.text(), std::move(**read)));
        sending.sent += bytes;
        report(progress, sending);
    }
    report(progress, moving::moving_step::Finishing{});
    // The closing request lists the part numbers with their etags, so it can be built only after
    // the parts are sent. It also comes after the kept files, and its answer holds the new cloud
    // id.
    json::Array receipts;
    for (auto const& part : parts)
        receipts.push_back(json::Object().add("part", static_cast<std::uint64_t>(part.part)).add("etag", part.etag));
    auto const arrived = json::Object().add("parts", std::move(receipts)).add("look", protocol::to_json(look)).add("mover", mover);
    auto const answer = ZORV_TRY(carrier.post(base, {{"upload", begun->upload}}, json::Value(arrived)));
    return carrier.as(answer, read_cloud_id);
}

// Turns the folder into one whose home is the cloud, or puts it back as it was as far as it can.
// The store files are moved aside first and the home record is written last, so a failed rename
// leaves the record alone.
Cloud<void> switch_to(fs::path const& folder, std::string const& cloud_id) {
    std::error_code ec;
    fs::create_directories(folder / left_folder, ec);
    if (ec)
        return tl::make_unexpected(CloudProblem::failed("create " + (folder / left_folder).string() + ": " + ec.message()));
    std::vector<std::string> moved;
    std::optional<CloudProblem> problem;
    for (auto const* name : store_files) {
        // The log and shared-memory files may not exist, so a missing name is skipped and not
        // added to the list for putting back.
        if (!fs::exists(fs::symlink_status(folder / name, ec)))
            continue;
        fs::rename(folder / name, folder / left_folder / name, ec);
        if (ec) {
            problem = CloudProblem::failed("move " + (folder / name).string() + ": " + ec.message());
            break;
        }
        moved.emplace_back(name);
    }
    if (!problem)
        if (auto written = home::write(home::Cloud{cloud_id}, folder); !written)
            problem = CloudProblem::failed(written.error());
    if (!problem)
        return {};
    // If the third rename fails, for example, the first two names are in moved and go back. Errors
    // here are dropped in favour of the problem that started it.
    for (auto const& name : moved)
        fs::rename(folder / left_folder / name, folder / name, ec);  // as much as can be put back
    return tl::make_unexpected(*problem);
}

}

// Everything that can be checked beforehand, from the sign-in to the home record and the store
// file, is checked before the space is closed, so these failures leave it open and untouched.
Cloud<std::string> move_to_cloud(Host& host, std::string const& space_id, protocol::SpaceLook const& look,
                                 Progress const& progress) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host, long_call));
    auto const folder = host.space_dir(space_id);
    if (!folder)
        return tl::make_unexpected(CloudProblem::failed(folder.error()));
    auto const home = home::read_checked(*folder);
    std::error_code ec;
    if (!home || !std::holds_alternative<home::ThisMac>(*home) || !fs::is_regular_file(*folder / "space.sqlite", ec))
        return tl::make_unexpected(CloudProblem::failed("the space " + space_id + " doesn't live on this computer"));
    auto const mover = host.services().identity->get().id;

    report(progress, moving::moving_step::Preparing{});
    host.close_space(space_id);  // nothing writes to the store while it is copied
    auto carried = to_cloud::carry(carrier, *folder, look, mover, progress);
    fs::remove(*folder / snapshot_file, ec);
    std::optional<CloudProblem> problem;
    // The local store is set aside only once the cloud has answered with an id; until then the
    // folder still holds the working copy.
    if (!carried)
        problem = carried.error();
    else if (auto switched = to_cloud::switch_to(*folder, *carried); !switched)
        problem = switched.error();
    // Reopening happens after a failure too, and reads the home as it then stands: the cloud after
    // a switch, this computer otherwise. An earlier problem is reported ahead of a failure to
    // reopen.
    auto reopened = host.open_space(space_id, false);  // the window never loses the space
    if (problem)
        return tl::make_unexpected(*problem);
    if (!reopened)
        return tl::make_unexpected(CloudProblem::failed(reopened.error()));
    expect_me_as(*reopened, zorv_core::roles::SpaceRole::Owner);
    return *carried;
}

// Makes a new local space under new_id from what the cloud hands over and returns the space's
// look, which may be absent. The cloud space has to be reachable through its link.
Cloud<std::optional<protocol::SpaceLook>> bring_to_this_mac(Host& host, std::string const& cloud_space,
                                                           std::string const& new_id, Progress const& progress) {
    auto const space = host.open_space(cloud_space, false);
    if (!space)
        return tl::make_unexpected(CloudProblem::failed(space.error()));
    // A space without a link is a local one, so there is nothing to bring.
    auto const& link = space->link();
    if (!link)
        return tl::make_unexpected(CloudProblem::failed("the space " + cloud_space + " lives on this computer already"));
    auto const reached = link->reached();
    if (!reached)
        return tl::make_unexpected(no_answer());
    report(progress, moving::moving_step::Preparing{});
    auto const access = host.services().cloud;
    auto const carrier = Carrier::within(reached->first, reached->second, long_call, access ? access->trust() : Trust{});
    auto const answer = ZORV_TRY(carrier.post("/spaces/" + segment(link->cloud_id()) + "/departures", {}, std::nullopt));
    auto const structure = ZORV_TRY(carrier.as(answer, protocol::read_structure));
    report(progress, moving::moving_step::Finishing{});
    // Made only after the cloud's answer has been read, so a failed request leaves no new space
    // behind.
    auto made = host.create_space(new_id);
    if (!made)
        return tl::make_unexpected(CloudProblem::failed(made.error()));
    // Without a look there is no name to use, so the cloud id takes its place.
    auto const name = structure.look ? structure.look->name : link->cloud_id();
    if (auto brought = turns::bring_apps(*made, structure.apps, name); !brought) {
        // The new space is closed before its folder is deleted, so that it isn't open while its
        // files go. An error in deleting is ignored, and the caller gets the one from bringing the
        // apps.
        host.close_space(new_id);
        std::error_code ignored;
        if (auto folder = host.space_dir(new_id))
            fs::remove_all(*folder, ignored);
        return tl::make_unexpected(CloudProblem::failed(brought.error()));
    }
    return structure.look;
}

// Tests only that the folder switch_to creates is there, not which store files it holds.
std::optional<fs::path> copy_left_on_this_mac(Host const& host, std::string const& space_id) {
    auto const folder = host.space_dir(space_id);
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder / left_folder, ec))
        return std::nullopt;
    return *folder / left_folder;
}

}
