/*
 * Pins down two lookups of the telephony layer: from an error code to the exception type and text,
 * and between enumeration elements and the numeric constants of the telephone system. The error
 * tests raise codes and inspect what they catch, including codes that have no text. The conversion
 * tests go in both directions, cover the fallbacks for unlisted values, and finally walk the
 * conversion tables to find elements without a constant.
 */
#include "telephony/tapi_errors.h"
#include "telephony/tapi_types.h"

#include <gtest/gtest.h>

using namespace kovaro;
using namespace kovaro::telephony;

TEST(TapiErrors, MessagesAreTheConstantNamesWithTheTableQuirks)
{
    // The three raise functions share one signature, so a pointer to them lets a single loop serve
    // line, phone and layer codes.
    struct Case
    {
        const char* label;
        quint32 code;
        void (*raise)(quint32);
        const char* message;
    };
    // Texts must match to the last blank. The line table ends at 0x80000056: one code further the
    // message is empty, though the exception still carries the code. The numbers in the phone
    // labels are 1000 plus the low part of the code, 0x22 being 34 and so 1034.
    const Case cases[] = {
        {"line code with its trailing blank", 0x80000032, &RaiseLineError, "LINEERR_INVALPARAM "},
        {"first line code, trailing blank", 0x80000001, &RaiseLineError, "LINEERR_ALLOCATED "},
        {"plain line code", 0x8000004D, &RaiseLineError, "LINEERR_STRUCTURETOOSMALL"},
        {"last line code", 0x80000056, &RaiseLineError, "LINEERR_NOMULTIPLEINSTANCE"},
        {"line code beyond the table", 0x80000057, &RaiseLineError, ""},
        {"line code 4 the constants skip", 0x80000004, &RaiseLineError, "Line Error $80000004"},
        {"line code 0x31 the constants skip", 0x80000031, &RaiseLineError, "$80000031"},
        {"line code 0", 0x80000000, &RaiseLineError, "Line Error"},
        {"digit mode, trailing blank", 0x80000027, &RaiseLineError, "LINEERR_INVALDIGITMODE "},
        {"tone mode, trailing blank", 0x8000003E, &RaiseLineError, "LINEERR_INVALTONEMODE "},
        {"phone bad device id", 0x90000002, &RaisePhoneError, "PHONEERR_BADDEVICEID"},
        {"phone string 1034", 0x90000022, &RaisePhoneError, "PHONEERR_REINIT"},
        {"phone string 1035", 0x90000023, &RaisePhoneError, "PHONEERR_"},
        {"phone code 0", 0x90000000, &RaisePhoneError, "??"},
        {"layer bad device id", 1, &RaiseTAPIError, "TAPIERR_BADDEVICEID"},
        {"layer not active", 2, &RaiseTAPIError, "TAPIERR_NOTACTIVE"},
        {"layer code without string", 3, &RaiseTAPIError, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            c.raise(c.code);
            // Reached when no exception came; FAIL returns from the test, so later cases don't
            // run.
            FAIL() << "nothing raised";
        } catch (const ETAPIError& e) {
            // Line and phone errors are caught here as well, so they must derive from ETAPIError.
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
            EXPECT_EQ(e.ErrorCode(), c.code);
        }
    }
}

TEST(TapiErrors, FamiliesAreTelephonyErrorsAsTheStartExpects)
{
    // The start stays silent for exactly this message, so it must arrive as a TelephonyError.
    try {
        RaisePhoneError(PHONEERR_BADDEVICEID);
        FAIL();
    } catch (const TelephonyError& e) {
        EXPECT_EQ(e.message(), u"PHONEERR_BADDEVICEID");
        // The pointer cast gives null on a mismatch, so this shows the object is still an
        // EPhoneError behind the base reference.
        EXPECT_NE(dynamic_cast<const EPhoneError*>(&e), nullptr);
    }
    EXPECT_THROW(RaiseLineError(LINEERR_INVALPARAM), ELineError);
    EXPECT_THROW(RaiseTAPIError(TAPIERR_BADDEVICEID), ETAPIError);
    // Error constants have the top bit set, so as qint32 they are negative and raise; 0 passes,
    // and a positive result such as 17 is a request id that is handed back.
    EXPECT_THROW(CheckLine(qint32(LINEERR_BADDEVICEID)), ELineError);
    EXPECT_NO_THROW(CheckLine(0));
    EXPECT_EQ(CheckLineAsync(17), 17u);
    EXPECT_THROW(CheckPhoneAsync(qint32(PHONEERR_INVALPARAM)), EPhoneError);
}

TEST(TapiTypes, ConversionGoesByNameNotByPosition)
{
    // The media modes list telex before teletex; the constants have teletex first.
    EXPECT_EQ(toSdk(mmTelex), 0x800u);
    EXPECT_EQ(toSdk(mmTeletex), 0x200u);
    EXPECT_EQ(fromSdk<TLineMediaMode>(0x200), mmTeletex);
    // Sets are the union of their elements' bits: 0x10 for the data modem and 0x4 for interactive
    // voice give 0x14, and 0x810 splits back into 0x10 and 0x800.
    EXPECT_EQ(toSdk(TLineMediaModes{mmDataModem, mmInteractiveVoice}), 0x14u);
    EXPECT_EQ(setFromSdk<TLineMediaMode>(0x810), (TLineMediaModes{mmDataModem, mmTelex}));
    // Call states are alphabetical; busy is the seventh bit.
    EXPECT_EQ(toSdk(csBusy), 0x40u);
    EXPECT_EQ(toSdk(csIdle), 0x1u);
    // 0x4100 is 0x100 for connected plus 0x4000 for disconnected.
    EXPECT_EQ(setFromSdk<TLineCallState>(0x4100), (TLineCallStates{csConnected, csDisconnected}));
    EXPECT_EQ(toSdk(TLineDigitmodes{ldmPulse}), 0x1u);
    EXPECT_EQ(toSdk(lcf2NoHoldConference), 0x1u);
    EXPECT_EQ(toSdk(phsmMicSpeaker), 0x8u);
    EXPECT_EQ(toSdk(TLineOpenOptions{looSingleAddress, looProxy}), 0xC0000000u);
    EXPECT_EQ(toSdk(ieoUseEvent), 2u);
    EXPECT_EQ(toSdk(TLineCallPrivilege{cpOwner}), 0x2u);
}

TEST(TapiTypes, DeviationsFromTheNameRule)
{
    EXPECT_EQ(toSdk(TLineMediaModes{}), 0x2u); // empty goes out as UNKNOWN
    // psDevSpecific has no counterpart either way.
    EXPECT_EQ(toSdk(TPhoneStates{psDevSpecific}), 0u);
    // A set can simply leave out a bit it has no element for; the single-valued types below must
    // return some element instead.
    EXPECT_TRUE(setFromSdk<TPhoneState>(0x100000).isEmpty());
    EXPECT_EQ(toSdk(TPhoneStates{psDisplay, psHandsetGain}), 0x820u);
    // Values a single-valued type does not list.
    EXPECT_EQ(fromSdk<TLineAnswerMode>(0x40), lamUnkown);
    EXPECT_EQ(fromSdk<TPhoneHookSwitchMode>(0x40), phsmUnknown);
    EXPECT_EQ(fromSdk<TPhoneButtonMode>(0x400), pbmUnknown);
    EXPECT_EQ(fromSdk<TPhoneStatusFlag>(0x8), psfUnknown);
    EXPECT_EQ(fromSdk<TLineCallOrigin>(0x8), coUnknown);
    EXPECT_EQ(fromSdk<TLineCallOrigin>(0x80), coInbound);
    // Here the fallback is an ordinary element, so the result alone doesn't tell an unlisted 0x8
    // from a real cancel.
    EXPECT_EQ(fromSdk<TLineGenerateTerm>(0x8), lgntCancel);
    EXPECT_EQ(fromSdk<TLineGenerateTerm>(0x1), lgntDone);
    EXPECT_EQ(fromSdk<TLineRequestMode>(0x8), lrqmMediaCall);
    EXPECT_EQ(fromSdk<TStringFormat>(9), sfASCII);
    EXPECT_EQ(fromSdk<TLineAddressSharing>(0x40), lasPrivate);
    EXPECT_EQ(fromSdk<TLineCallComplMode>(0x40), lccmCallBack);
    EXPECT_EQ(toSdk(lccmCampon), 0x1u);
    EXPECT_EQ(fromSdk<TLineInitializeExOption>(7), ieoUseHiddenWindow);
}

TEST(TapiTypes, EveryElementOfTheFamiliesFindsItsConstant)
{
    // A misspelt element would silently map to nothing; the unknown elements are the only ones left.
    const auto unmapped = [](const TapiEnumTable& t) {
        // Collects the names of the elements the table can't convert, so a failing comparison
        // names the culprit.
        QStringList names;
        for (int k = 0; k < t.count(); ++k) {
            quint32 v = 0;
            if (!t.toValue(k, v))
                names << t.name(k);
        }
        return names;
    };
    EXPECT_EQ(unmapped(TapiEnumInfo<TLineAnswerMode>::table()), QStringList{QStringLiteral("lamUnkown")});
    EXPECT_EQ(unmapped(TapiEnumInfo<TPhoneButtonMode>::table()), QStringList{QStringLiteral("pbmUnknown")});
    EXPECT_EQ(unmapped(TapiEnumInfo<TPhoneState>::table()), QStringList{QStringLiteral("psDevSpecific")});
    // An initializer list can't hold references, hence the tables' addresses.
    for (const TapiEnumTable* t :
         {&TapiEnumInfo<TLineMediaMode>::table(), &TapiEnumInfo<TLineCallState>::table(),
          &TapiEnumInfo<TLineCallFeature>::table(), &TapiEnumInfo<TLineCallInfoState>::table(),
          &TapiEnumInfo<TLineAddrCapsFlag>::table(), &TapiEnumInfo<TLineDevState>::table(),
          &TapiEnumInfo<TLineDisconnectMode>::table(), &TapiEnumInfo<TPhoneFeature>::table(),
          &TapiEnumInfo<TLineForwardMode>::table(), &TapiEnumInfo<TLineDevCapFlag>::table(),
          &TapiEnumInfo<TLineCallFeature2>::table(), &TapiEnumInfo<TLineProxyRequest>::table()})
        EXPECT_TRUE(unmapped(*t).isEmpty()) << unmapped(*t).join(u',').toStdString();
}
