/*
 * Runs command-line tools to build test pictures and to read them back without the code under
 * test. A picture starts out bare, writeTags then puts chosen tags into a new file, and
 * exiftoolReadings with metadataTagsIn tells which tags a scrubbed copy still holds. Each tool
 * call goes through toolOutput, whose failure is not fatal to the test: the caller goes on with
 * empty output, so tests check that a result is there before relying on it.
 */
#include "Metadata/PictureFixtures.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include "support/ToolRun.h"

namespace nuvra::test {

QByteArray toolOutput(const QString& program, const QStringList& arguments) {
    const ToolRun run = runTool(program, arguments);
    if (run.exitCode != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << " failed";
        return {};
    }
    return run.output;
}

void makePlainPicture(const QString& path, const QString& heifIccProfile) {
    const QString extension = QFileInfo(path).suffix().toLower();
    // Strips what ImageMagick would carry along, so that a tag found later comes from writeTags.
    const QStringList gradient = {"-size", "32x24", "gradient:#c02040-#2060e0", "-strip"};
    if (extension == u"heic") {
        // heif-enc reads a PNG here, so the picture is made as one first. The profile goes into
        // that PNG and reaches the HEIF file through the encoder; the PNG is removed afterwards.
        const QString png = path + QStringLiteral(".source.png");
        toolOutput("convert", gradient + QStringList{"-define", "png:exclude-chunks=date,time", png});
        if (!heifIccProfile.isEmpty())
            toolOutput("exiftool", {"-q", "-overwrite_original", "-ICC_Profile<=" + heifIccProfile, png});
        toolOutput("heif-enc", {"-q", "90", "-o", path, png});
        QFile::remove(png);
        return;
    }
    QStringList arguments = gradient;
    // ImageMagick otherwise adds date texts and a time chunk to a PNG, which would count as
    // metadata.
    if (extension == u"png")
        arguments << "-define"
                  << "png:exclude-chunks=date,time";
    if (extension == u"tiff")
        arguments << "-depth"
                  << "8"
                  << "-compress"
                  << "lzw";
    toolOutput("convert", arguments << (extension == u"tiff" ? "tiff:" + path : path));
}

void writeTags(const QString& source, const QString& destination, const QStringList& arguments) {
    // With -o exiftool writes a new file and leaves the source alone; it refuses a destination
    // that already exists, so each call needs a fresh name.
    toolOutput("exiftool", QStringList{"-q", "-m", "-o", destination} + arguments + QStringList{source});
}

QByteArray linearRgbProfile() {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // One curve serves all three channels, so it is freed once.
    cmsFreeToneCurve(linear);
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed; the second call fills the array.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

std::map<QString, QJsonObject> exiftoolReadings(const QStringList& paths) {
    std::map<QString, QJsonObject> readings;
    const QJsonArray array =
        QJsonDocument::fromJson(toolOutput("exiftool", QStringList{"-j", "-G1", "-a"} + paths)).array();
    for (const QJsonValue& value : array) {
        const QJsonObject reading = value.toObject();
        readings[reading.value("SourceFile").toString()] = reading;
    }
    return readings;
}

QStringList metadataTagsIn(const QJsonObject& reading, bool countIccProfile) {
    // SourceFile is the one key without a group, so the whole key is matched here as if it were
    // one.
    static const QStringList structureGroups = {"SourceFile", "ExifTool",  "System", "File", "JFIF",
                                                "Composite",  "QuickTime", "Meta",   "Adobe"};
    static const QStringList iccGroups = {"ICC_Profile", "ICC-header", "ICC-view", "ICC-meas", "ICC-chrm"};
    static const QStringList textTags = {
        "Make",         "Model",        "Software",   "Artist",    "Copyright",    "ImageDescription",
        "DocumentName", "HostComputer", "ModifyDate", "Title",     "Author",       "Comment",
        "Description",  "Disclaimer",   "Source",     "Warning",   "CreationTime", "XPTitle",
        "XPComment",    "XPAuthor",     "XPKeywords", "XPSubject", "PageName",     "CameraSerialNumber"};
    QStringList found;
    for (auto it = reading.begin(); it != reading.end(); ++it) {
        const QString group = it.key().section(':', 0, 0), tag = it.key().section(':', 1);
        if (structureGroups.contains(group)) continue;
        if (iccGroups.contains(group)) {
            if (countIccProfile) found << it.key();
            continue;
        }
        // These two groups mix layout with text, so only the listed tags count: IFD0:Make is
        // found, IFD0:Orientation is not. In a group named in none of these lists, such as GPS,
        // every tag counts.
        if ((group == "IFD0" || group == "PNG") && !textTags.contains(tag)) continue;  // layout, orientation
        found << it.key();
    }
    return found;
}

// The suffix [0] selects the first image. A 32×24 picture gives 32 × 24 × 4 = 3072 bytes.
QByteArray decodedPixels(const QString& path) { return toolOutput("convert", {path + "[0]", "-depth", "8", "rgba:-"}); }

}  // namespace nuvra::test
