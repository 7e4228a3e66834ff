/*
 * Checks that recovery job records survive the trip to JSON and back, and that malformed documents
 * are refused. Most record tests take a golden document or its hand-built sample, change one thing
 * and decode or compare again, so a failure points at the changed member. The list tests cover the
 * stored queue, where a bad element is dropped and counted but a document that is no array throws.
 * Samples are picked by position, so the order in recoverySamples() matters here.
 */
#include <gtest/gtest.h>

#include "Models/RecoveryJob.h"
#include "RecoverySamples.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

json::Json fixtureJson(const char* name) { return json::parse(recordFixture(name)); }

// The health-check fixture with its payload member replaced.
QByteArray withPayload(const char* payload) {
    json::Json record = fixtureJson("recovery_job_health_check.json");
    record["payload"] = json::Json::parse(payload);
    return json::serialize(record);
}

// An empty result stands for success, so one string tells both whether decoding failed and why. An
// exception of another type is not caught here and fails the calling test.
std::string decodeError(const QByteArray& document) {
    try {
        (void)json::decodeDocument<RecoveryJobRecord>(document);
    } catch (const json::DecodeError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(RecoveryJobRecords, EveryPayloadCaseRoundTripsItsGoldenDocument) {
    for (const auto& sample : recoverySamples()) expectGolden(sample.fixture, sample.record);
}

// Row i belongs to sample i. The table has seven rows for eight samples: the last sample is an
// older report export and repeats a case already listed.
TEST(RecoveryJobRecords, PayloadCaseAndKindFollowTheCaseTable) {
    const std::pair<RecoveryJobPayload::Case, RecoveryJobKind> expected[] = {
        {RecoveryJobPayload::Case::singlePackaging, RecoveryJobKind::packaging},
        {RecoveryJobPayload::Case::batchPackaging, RecoveryJobKind::packaging},
        {RecoveryJobPayload::Case::opening, RecoveryJobKind::opening},
        {RecoveryJobPayload::Case::extraction, RecoveryJobKind::extraction},
        {RecoveryJobPayload::Case::comparison, RecoveryJobKind::comparison},
        {RecoveryJobPayload::Case::healthCheck, RecoveryJobKind::healthCheck},
        {RecoveryJobPayload::Case::reportExport, RecoveryJobKind::reportExport},
    };
    const auto samples = recoverySamples();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(samples[i].fixture);
        EXPECT_EQ(samples[i].record.payload.payloadCase(), expected[i].first);
        EXPECT_EQ(samples[i].record.payload.kind(), expected[i].second);
        EXPECT_EQ(samples[i].record.kind, expected[i].second);
    }
    EXPECT_NE(samples[2].record.payload.get<RecoveryArchiveAccessPayload>(), nullptr);
    EXPECT_EQ(samples[2].record.payload.get<HealthCheckRecoveryPayload>(), nullptr);
}

// Just the known case names are counted, and exactly one must be there. A payload with note,
// opening and x counts one and decodes; Opening with a capital letter counts none; opening beside
// healthCheck counts two.
TEST(RecoveryJobRecords, PayloadCaseMembersAreCountedStrictly) {
    const char* access = R"({"archiveURL":{"path":"/k.nv"}})";
    struct Row {
        std::string payload;
        bool ok;
        bool keyCountError;
    };
    const Row rows[] = {
        {"{}", false, true},
        {R"({"unknown":{"_0":{}}})", false, true},
        {std::string(R"({"opening":{"_0":)") + access + R"(},"healthCheck":{"_0":{"archiveContext":)" + access + "}}}",
         false, true},
        {std::string(R"({"note":1,"opening":{"_0":)") + access + R"(,"extra":true},"x":null})", true, false},
        {R"({"opening":{}})", false, false},
        {R"({"opening":{"_0":null}})", false, false},
        {R"({"opening":null})", false, false},
        {R"({"opening":[]})", false, false},
        {R"({"Opening":{"_0":{"archiveURL":{"path":"/k.nv"}}}})", false, true},
        {R"([{"opening":{"_0":{"archiveURL":{"path":"/k.nv"}}}}])", false, false},
        {R"({"opening":{"_0":{"archiveURL":{}}}})", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.payload);
        const std::string error = decodeError(withPayload(row.payload.c_str()));
        EXPECT_EQ(error.empty(), row.ok) << error;
        // A null or an empty object under a known name still counts as one key, so those rows must
        // fail with some other message. For rows that decode, the error is empty and the search
        // finds nothing.
        EXPECT_EQ(error.find("Invalid number of keys found, expected one.") != std::string::npos, row.keyCountError)
            << error;
    }
}

// Decoding does not reconcile the two, so a record can say packaging and hold an opening payload.
// Code that branches on kind must still check which payload it has.
TEST(RecoveryJobRecords, KindIsNotMatchedAgainstThePayloadCase) {
    json::Json record = fixtureJson("recovery_job_opening.json");
    record["kind"] = "packaging";
    const auto decoded = json::decode<RecoveryJobRecord>(record);
    EXPECT_EQ(decoded.kind, RecoveryJobKind::packaging);
    EXPECT_EQ(decoded.payload.payloadCase(), RecoveryJobPayload::Case::opening);
}

TEST(RecoveryJobRecords, RejectsBadMembers) {
    const std::pair<const char*, json::Json> rows[] = {
        {"kind", "HealthCheck"},
        {"kind", "healthcheck"},
        {"kind", "repair"},
        {"kind", nullptr},
        {"id", nullptr},
        {"id", 7},
        {"title", false},
        {"message", nullptr},
        {"createdAt", "787654326"},
        {"createdAt", nullptr},
        {"dedupeKey", nullptr},
        {"path", 3},
        {"payload", nullptr},
        {"payload", "healthCheck"},
    };
    // Each round starts from a fresh fixture, so the rejection comes from the one member replaced.
    // Kind names must match in case too: healthcheck and HealthCheck both fail.
    for (const auto& [key, value] : rows) {
        SCOPED_TRACE(std::string(key) + "=" + value.dump());
        json::Json record = fixtureJson("recovery_job_health_check.json");
        record[key] = value;
        EXPECT_FALSE(decodes<RecoveryJobRecord>(json::serialize(record).constData()));
    }
    // path is not listed, because a record without one is valid.
    for (const char* key : {"id", "kind", "title", "message", "createdAt", "dedupeKey", "payload"}) {
        SCOPED_TRACE(key);
        json::Json record = fixtureJson("recovery_job_health_check.json");
        record.erase(key);
        EXPECT_FALSE(decodes<RecoveryJobRecord>(json::serialize(record).constData()));
    }
}

TEST(RecoveryJobRecords, PathIsOptional) {
    json::Json record = fixtureJson("recovery_job_health_check.json");
    // Null reads as no path, and encoding then leaves the key out instead of writing null back.
    record["path"] = nullptr;
    const auto decoded = json::decode<RecoveryJobRecord>(record);
    EXPECT_FALSE(decoded.path);
    EXPECT_FALSE(json::encode(decoded).contains("path"));
}

TEST(RecoveryJobRecords, EqualityAndHashCoverEveryField) {
    // The sample must have a path, or the reset below would change nothing, and must hold a health
    // check, or the dereference further down would go through a null pointer.
    const RecoveryJobRecord base = recoverySamples()[5].record;
    RecoveryJobRecord later = base;
    // Moves 787654326.125 to 787654326.625: a difference below one second already makes records
    // unequal.
    later.createdAt = later.createdAt.addingSeconds(0.5);
    EXPECT_NE(base, later);
    RecoveryJobRecord pathless = base;
    pathless.path.reset();
    EXPECT_NE(base, pathless);
    RecoveryJobRecord same = base;
    EXPECT_EQ(base, same);
    EXPECT_EQ(qHash(base), qHash(same));

    // A health check hashes as the access payload that it holds; the payload adds its case index.
    const auto& health = *base.payload.get<HealthCheckRecoveryPayload>();
    EXPECT_EQ(qHash(health, 7), qHash(health.archiveContext, 7));
    EXPECT_NE(qHash(RecoveryJobPayload::healthCheck(health)),
              qHash(RecoveryJobPayload::opening(health.archiveContext)));
    EXPECT_NE(RecoveryJobPayload::healthCheck(health), RecoveryJobPayload::opening(health.archiveContext));
}

TEST(RecoveryJobList, RoundTripsInQueueOrder) {
    std::vector<RecoveryJobRecord> records;
    QByteArray expected = "[";
    for (const auto& sample : recoverySamples()) {
        if (!records.empty()) expected += ',';
        records.push_back(sample.record);
        expected += recordFixture(sample.fixture);
    }
    expected += ']';
    const QByteArray stored = RecoveryJobRecord::encodeList(records);
    EXPECT_EQ(stored.toStdString(), expected.toStdString());
    const auto back = RecoveryJobRecord::decodeList(stored);
    EXPECT_EQ(back.records, records);
    EXPECT_EQ(back.droppedCount, 0);
    EXPECT_EQ(RecoveryJobRecord::encodeList({}), QByteArray("[]"));
}

// One unreadable record used to empty the whole queue; now only that record is lost.
TEST(RecoveryJobList, DropsOnlyUndecodableElements) {
    const auto samples = recoverySamples();
    json::Json broken = fixtureJson(samples[3].fixture);
    broken.erase("dedupeKey");
    json::Json array = json::Json::array();
    array.push_back(fixtureJson(samples[0].fixture));
    array.push_back(broken);
    array.push_back(fixtureJson(samples[5].fixture));
    array.push_back(42);
    array.push_back(json::Json::parse(withPayload(R"({"opening":{"_0":{}}})").toStdString()));
    array.push_back(fixtureJson(samples[7].fixture));

    const auto list = RecoveryJobRecord::decodeList(json::serialize(array));
    // Samples 0, 5 and 7 are whole. The element without dedupeKey, the number 42 and the opening
    // payload without its archive URL are dropped, which leaves three records in their old order
    // and a count of 3. The assertion stops the test before the indexing below could run past the
    // end.
    ASSERT_EQ(list.records.size(), 3u);
    EXPECT_EQ(list.records[0], samples[0].record);
    EXPECT_EQ(list.records[1], samples[5].record);
    EXPECT_EQ(list.records[2], samples[7].record);
    EXPECT_EQ(list.droppedCount, 3);

    // Strict decoding of the same array, as any other list, still fails as a whole.
    EXPECT_THROW(json::decode<std::vector<RecoveryJobRecord>>(array), json::DecodeError);
}

// Dropping works on elements. When the text does not parse, or its top level is an object or null,
// there is no list to keep parts of and the call throws, so callers have to handle both outcomes.
TEST(RecoveryJobList, ADocumentThatIsNoArrayFails) {
    for (const char* document : {"", "{", "{}", "null", R"({"recoveryJobs":[]})"}) {
        SCOPED_TRACE(document);
        EXPECT_THROW(RecoveryJobRecord::decodeList(QByteArray(document)), json::DecodeError);
    }
    EXPECT_TRUE(RecoveryJobRecord::decodeList("[]").records.empty());
}

TEST(RecoveryJob, CopiesTheDisplayFieldsAndRunsItsAction) {
    const RecoveryJobRecord record = recoverySamples()[0].record;
    int runs = 0;
    // The lambda refers to runs, which therefore has to outlive the job. A count of 1 at the end
    // also shows that construction and the getters do not start the action.
    const RecoveryJob job(record, [&runs] { ++runs; });
    EXPECT_EQ(job.id(), record.id);
    EXPECT_EQ(job.kind(), RecoveryJobKind::packaging);
    EXPECT_EQ(job.title(), record.title);
    EXPECT_EQ(job.message(), record.message);
    EXPECT_EQ(job.path(), record.path);
    EXPECT_EQ(job.createdAt(), record.createdAt);
    EXPECT_EQ(job.dedupeKey(), record.dedupeKey);
    EXPECT_EQ(job.record(), record);
    job.run();
    EXPECT_EQ(runs, 1);
}
