#pragma once

// The settings enumerations. Their raw values are what the settings store and the JSON records hold;
// all but AppLanguagePreference use the Turkish display word, shown through the string table.

#include <QString>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"

namespace nuvra {

enum class AppLanguagePreference { system, turkish, english };
enum class CompressionLevel { fast, normal, max };
enum class PreviewSearchScope { names, content, everything };
enum class PackagingMode { single, batch };
enum class PackagingVerificationMode { inlineVerification, background, smart };
enum class MetadataProtectionMode { disabled, standard, aggressive };
enum class NotificationPermissionState { unknown, notDetermined, authorized, provisional, denied };

template <>
struct RawValues<AppLanguagePreference> {
    static constexpr std::array<std::pair<AppLanguagePreference, const char*>, 3> table{{
        {AppLanguagePreference::system, "system"},
        {AppLanguagePreference::turkish, "turkish"},
        {AppLanguagePreference::english, "english"},
    }};
};

template <>
struct RawValues<CompressionLevel> {
    static constexpr std::array<std::pair<CompressionLevel, const char*>, 3> table{{
        {CompressionLevel::fast, NUVRA_TEXT("Hızlı")},
        {CompressionLevel::normal, NUVRA_TEXT("Normal")},
        {CompressionLevel::max, NUVRA_TEXT("Maksimum")},
    }};
};

template <>
struct RawValues<PreviewSearchScope> {
    static constexpr std::array<std::pair<PreviewSearchScope, const char*>, 3> table{{
        {PreviewSearchScope::names, NUVRA_TEXT("Adlarda")},
        {PreviewSearchScope::content, NUVRA_TEXT("İçerikte")},
        {PreviewSearchScope::everything, NUVRA_TEXT("Tümü")},
    }};
};

template <>
struct RawValues<PackagingMode> {
    static constexpr std::array<std::pair<PackagingMode, const char*>, 2> table{{
        {PackagingMode::single, NUVRA_TEXT("Tek Kasa")},
        {PackagingMode::batch, NUVRA_TEXT("Toplu Kasa")},
    }};
};

// `inline` is a C++ keyword: the case is spelled inlineVerification.
template <>
struct RawValues<PackagingVerificationMode> {
    static constexpr std::array<std::pair<PackagingVerificationMode, const char*>, 3> table{{
        {PackagingVerificationMode::inlineVerification, NUVRA_TEXT("İşlem içinde")},
        {PackagingVerificationMode::background, NUVRA_TEXT("Arka planda")},
        {PackagingVerificationMode::smart, NUVRA_TEXT("Akıllı")},
    }};
};

template <>
struct RawValues<MetadataProtectionMode> {
    static constexpr std::array<std::pair<MetadataProtectionMode, const char*>, 3> table{{
        {MetadataProtectionMode::disabled, NUVRA_TEXT("Kapalı")},
        {MetadataProtectionMode::standard, NUVRA_TEXT("Dengeli")},
        {MetadataProtectionMode::aggressive, NUVRA_TEXT("Maksimum")},
    }};
};

template <>
struct RawValues<NotificationPermissionState> {
    static constexpr std::array<std::pair<NotificationPermissionState, const char*>, 5> table{{
        {NotificationPermissionState::unknown, NUVRA_TEXT("Bilinmiyor")},
        {NotificationPermissionState::notDetermined, NUVRA_TEXT("Henüz Sorulmadı")},
        {NotificationPermissionState::authorized, NUVRA_TEXT("İzin Verildi")},
        {NotificationPermissionState::provisional, NUVRA_TEXT("Sessiz İzin")},
        {NotificationPermissionState::denied, NUVRA_TEXT("Reddedildi")},
    }};
};

// The display word of a case: its raw value through the string table.
QString displayName(CompressionLevel value);
QString displayName(PreviewSearchScope value);
QString displayName(PackagingMode value);
QString displayName(PackagingVerificationMode value);
QString displayName(MetadataProtectionMode value);

QString detailText(PackagingVerificationMode value);
QString detailText(MetadataProtectionMode value);
QString detailText(NotificationPermissionState value);
QString title(NotificationPermissionState value);

}  // namespace nuvra
