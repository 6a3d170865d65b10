/*
 * Translates between TAPI's integer constants and enumeration and set types. KOVARO_TAPI_ENUM_EX
 * declares an enumeration together with a TapiEnumInfo specialization, whose table() pairs the
 * element names, taken from the macro's own argument text, with a TapiFamily of named values.
 * toSdk, fromSdk and setFromSdk go through that table in both directions, so an enumerator's
 * number is a position in its type, not the constant. Each table is built on first use and handed
 * out as const from then on, so no setup call is needed. The message and error numbers at the top
 * are plain constants outside this mechanism.
 */
#pragma once
// The telephony layer's constants and its set and enumeration property types. Every type belongs
// to one family of telephony constants; an element and a constant correspond by name: the element
// without its lower-case prefix, upper-cased, is the constant's suffix (mmDataModem is
// LINEMEDIAMODE_DATAMODEM), whatever the element's position in its type.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kovaro::telephony {

// --- Messages --------------------------------------------------------------------------------------

enum : quint32 {
    // Line and phone messages share one numbering without gaps, 0 to 31, and are interleaved:
    // PHONE_BUTTON to PHONE_STATE take 14 to 18, and LINE_CREATE follows at 19. A message can
    // therefore be dispatched on its number alone, but no single range comparison separates line
    // messages from phone messages.
    LINE_ADDRESSSTATE = 0, LINE_CALLINFO = 1, LINE_CALLSTATE = 2, LINE_CLOSE = 3, LINE_DEVSPECIFIC = 4,
    LINE_DEVSPECIFICFEATURE = 5, LINE_GATHERDIGITS = 6, LINE_GENERATE = 7, LINE_LINEDEVSTATE = 8,
    LINE_MONITORDIGITS = 9, LINE_MONITORMEDIA = 10, LINE_MONITORTONE = 11, LINE_REPLY = 12, LINE_REQUEST = 13,
    PHONE_BUTTON = 14, PHONE_CLOSE = 15, PHONE_DEVSPECIFIC = 16, PHONE_REPLY = 17, PHONE_STATE = 18,
    LINE_CREATE = 19, PHONE_CREATE = 20, LINE_AGENTSPECIFIC = 21, LINE_AGENTSTATUS = 22, LINE_APPNEWCALL = 23,
    LINE_PROXYREQUEST = 24, LINE_REMOVE = 25, PHONE_REMOVE = 26, LINE_AGENTSESSIONSTATUS = 27,
    LINE_QUEUESTATUS = 28, LINE_AGENTSTATUSEX = 29, LINE_GROUPSTATUS = 30, LINE_PROXYSTATUS = 31,
};

// --- Error codes (the ones the layer itself names; the others come from the provider) --------------

enum : quint32 {
    // Line errors start at 0x80000000 and phone errors at 0x90000000, so the top hexadecimal digit
    // tells the device class. The values do not fit a signed 32-bit int, hence the quint32 base.
    // Read as a signed 32-bit result they are negative, which is how TAPI tells an error from
    // success or a positive request number. The layer's own TAPIERR codes, 1 and 2, lie outside
    // both ranges.
    LINEERR_ALLOCATED = 0x80000001, LINEERR_BADDEVICEID = 0x80000002, LINEERR_INCOMPATIBLEAPIVERSION = 0x8000000C,
    LINEERR_INCOMPATIBLEEXTVERSION = 0x8000000D, LINEERR_INVALADDRESSID = 0x80000011, LINEERR_INVALAPPHANDLE = 0x80000014,
    LINEERR_INVALCALLHANDLE = 0x80000018, LINEERR_INVALCALLSTATE = 0x8000001C, LINEERR_INVALDEVICECLASS = 0x80000023,
    LINEERR_INVALLINEHANDLE = 0x8000002B, LINEERR_INVALPARAM = 0x80000032, LINEERR_NODEVICE = 0x80000042,
    LINEERR_OPERATIONFAILED = 0x80000048, LINEERR_OPERATIONUNAVAIL = 0x80000049,
    LINEERR_STRUCTURETOOSMALL = 0x8000004D, LINEERR_UNINITIALIZED = 0x80000050, LINEERR_REINIT = 0x80000052,
    // The low digits are numbered separately for phones. BADDEVICEID happens to end in 2 in both
    // groups, but NODEVICE is 0x80000042 for a line and 0x90000018 for a phone, so a line error
    // cannot be turned into its phone counterpart by changing the top digit.
    PHONEERR_ALLOCATED = 0x90000001, PHONEERR_BADDEVICEID = 0x90000002,
    PHONEERR_INCOMPATIBLEAPIVERSION = 0x90000003, PHONEERR_INCOMPATIBLEEXTVERSION = 0x90000004,
    PHONEERR_INVALAPPHANDLE = 0x90000007, PHONEERR_INVALDEVICECLASS = 0x9000000D, PHONEERR_INVALHOOKSWITCHDEV = 0x9000000F, PHONEERR_INVALPARAM = 0x90000012,
    PHONEERR_INVALPHONEHANDLE = 0x90000013, PHONEERR_NODEVICE = 0x90000018,
    PHONEERR_OPERATIONFAILED = 0x9000001C, PHONEERR_OPERATIONUNAVAIL = 0x9000001D,
    PHONEERR_UNINITIALIZED = 0x90000022,
};

/// The layer's own error codes (RaiseTAPIError).
enum : quint32 { TAPIERR_BADDEVICEID = 1, TAPIERR_NOTACTIVE = 2 };

// --- Constant families -------------------------------------------------------------------------------

/// One family of telephony constants: suffix names and their values ("DATAMODEM" = 0x10).
struct TapiFamily
{
    // Joined with a suffix from `values` this spells the full constant name; valueOf takes the
    // suffix alone, without it.
    QString prefix;                                 ///< "LINEMEDIAMODE_"
    std::vector<std::pair<QString, quint32>> values;
    /// The value of a suffix; false when the family has none.
    bool valueOf(const QString& suffix, quint32& value) const;
};

/// The element names of an enumeration type and how they map onto their family.
class TapiEnumTable
{
public:
    /// `names` is the enumeration's element list as written in the code ("mmUnknown, mmTelex").
    TapiEnumTable(const char* names, const TapiFamily& family, QStringList excluded = {});

    // An int rather than a size_t because ordinals are ints throughout the class, with -1 as the
    // "not found" answer of fromValue.
    [[nodiscard]] int count() const { return int(m_names.size()); }
    // There is no range check: the ordinal must lie between 0 and count() - 1, so a -1 from
    // fromValue has to be caught first. The reference stays valid as long as the table does, which
    // for the tables made by KOVARO_TAPI_ENUM_EX is until the program ends.
    [[nodiscard]] const QString& name(int ordinal) const { return m_names[size_t(ordinal)]; }
    /// The constant of an element; false for an element without a counterpart.
    [[nodiscard]] bool toValue(int ordinal, quint32& value) const;
    /// The element of a constant; -1 when no element has it.
    [[nodiscard]] int fromValue(quint32 value) const;
    [[nodiscard]] const TapiFamily& family() const { return m_family; }

private:
    // Indexed by ordinal. That index must equal the enumerator's C++ value, because the templates
    // below cast freely between E and int.
    std::vector<QString> m_names;
    std::vector<bool> m_mapped;
    std::vector<quint32> m_values;
    // Held by value, so the table has its own family data and does not depend on the lifetime of
    // the constructor's argument.
    TapiFamily m_family;
};

/// The element name's constant suffix: the name without its leading lower-case letters and digits,
/// upper-cased ("lcf2NoHoldConference" gives "NOHOLDCONFERENCE").
[[nodiscard]] QString constantSuffix(const QString& elementName);

// Left undefined here on purpose of use: only types declared through the macro have a
// specialization, so calling toSdk, fromSdk or elementName with another type fails to compile
// instead of failing at run time.
template <typename E>
struct TapiEnumInfo; // table() and fallback() per type, declared by KOVARO_TAPI_ENUM

/// A set of elements of an enumeration (bit k for the element of ordinal k).
template <typename E>
class TapiSet
{
public:
    constexpr TapiSet() = default;
    // A braced list is needed even for one element, as in TapiSet<E>{e}; a bare element does not
    // convert to a set. Repeated elements are harmless, since inserting sets a bit that may
    // already be set.
    constexpr TapiSet(std::initializer_list<E> elements)
    {
        for (E e : elements)
            insert(e);
    }
    // The 1 is widened to quint64 before the shift so that ordinals above 31 work too. The ordinal
    // must stay below 64, as a shift by the full width or more is undefined; a type used in a set
    // can therefore have at most 64 elements.
    constexpr void insert(E e) { m_bits |= quint64(1) << unsigned(e); }
    // Removing an element that is not in the set changes nothing.
    constexpr void remove(E e) { m_bits &= ~(quint64(1) << unsigned(e)); }
    [[nodiscard]] constexpr bool contains(E e) const { return m_bits & (quint64(1) << unsigned(e)); }
    [[nodiscard]] constexpr bool isEmpty() const { return m_bits == 0; }
    // These bits follow the order of the declaration, not TAPI's values. mmDataModem has ordinal
    // 3, so a set holding only it returns 0x8 here, while its constant is 0x10. Use toSdk for a
    // mask meant for TAPI.
    [[nodiscard]] constexpr quint64 bits() const { return m_bits; }
    constexpr bool operator==(const TapiSet&) const = default;

private:
    quint64 m_bits = 0;
};

/// The constant of a single element; 0 for an element without a counterpart.
template <typename E>
[[nodiscard]] quint32 toSdk(E element)
{
    // The bool from toValue is discarded, so this initial 0 is what reaches the caller when there
    // is no counterpart. A caller that has to tell that case from a constant whose value is 0 must
    // ask the table directly.
    quint32 v = 0;
    (void)TapiEnumInfo<E>::table().toValue(int(element), v);
    return v;
}

/// The element of a constant; a value the type does not list gives the type's fallback element.
template <typename E>
[[nodiscard]] E fromSdk(quint32 value)
{
    // Looks for one whole constant. A mask that combines several constants belongs in setFromSdk,
    // because here it would normally match no element and end as the fallback.
    const int ordinal = TapiEnumInfo<E>::table().fromValue(value);
    // The fallback loses the original number: converting the result back with toSdk gives the
    // fallback's constant, not the value that came in. Keep the raw value where it still matters.
    // The type must be named in the call, as in fromSdk<TLineCallState>(value), since it cannot be
    // deduced from a quint32.
    return ordinal >= 0 ? E(ordinal) : TapiEnumInfo<E>::fallback();
}

/// The bits of a set.
template <typename E>
[[nodiscard]] quint32 toSdk(TapiSet<E> set)
{
    // This overload is more specialized than toSdk(E), so a set argument lands here. A
    // TLineMediaModes argument instead picks the non-template overload declared near the end,
    // which handles the empty set. Writing toSdk<TLineMediaMode>(set) forces a template and so
    // bypasses that handling.
    const TapiEnumTable& t = TapiEnumInfo<E>::table();
    quint32 bits = 0;
    for (int k = 0; k < t.count(); ++k) {
        quint32 v = 0;
        // An element without a counterpart adds nothing, so a TPhoneStates holding psConnected and
        // psDevSpecific gives the same mask as psConnected alone.
        if (set.contains(E(k)) && t.toValue(k, v))
            bits |= v;
    }
    return bits;
}

/// The set of a bit mask; bits without an element are dropped.
template <typename E>
[[nodiscard]] TapiSet<E> setFromSdk(quint32 bits)
{
    // E is the element type, not the set type, and must be spelled out:
    // setFromSdk<TLineMediaMode>(0x10) finds mmDataModem at ordinal 3 and returns a set whose
    // bits() is 0x8.
    const TapiEnumTable& t = TapiEnumInfo<E>::table();
    TapiSet<E> set;
    for (int k = 0; k < t.count(); ++k) {
        quint32 v = 0;
        // Zero is ruled out first because (bits & 0) == 0 holds for every mask, which would put
        // such an element in each result. Comparing with v rather than testing for nonzero matters
        // for a constant of several bits: with v = 0x6, a mask of 0x2 does not count as a match.
        // Dropped bits do not come back when the set is passed to toSdk.
        if (t.toValue(k, v) && v != 0 && (bits & v) == v)
            set.insert(E(k));
    }
    return set;
}

template <typename E>
[[nodiscard]] QString elementName(E element)
{
    // Gives the name as written in the declaration, prefix included: "mmTelex", not "TELEX". An
    // element made by casting a number outside the type would index past the end of the table.
    return TapiEnumInfo<E>::table().name(int(element));
}

// The families (tapi_types.cpp).
namespace family {
// KOVARO_TAPI_ENUM_EX calls these by the bare name given as its second argument, so a new family
// must be declared here before a type can use it. The call happens inside table(), on the first
// use of the type, not during static initialization.
const TapiFamily& lineAddressMode();
const TapiFamily& lineAddressSharing();
const TapiFamily& lineAddressState();
const TapiFamily& lineAddrCapFlags();
const TapiFamily& lineAddrFeature();
const TapiFamily& lineAnswerMode();
const TapiFamily& lineBearerMode();
const TapiFamily& lineBusyMode();
const TapiFamily& lineCallComplCond();
const TapiFamily& lineCallComplMode();
const TapiFamily& lineCallFeature();
const TapiFamily& lineCallFeature2();
const TapiFamily& lineCallInfoState();
const TapiFamily& lineCallParamFlags();
const TapiFamily& lineCallPartyId();
const TapiFamily& lineCallPrivilege();
const TapiFamily& lineCallState();
const TapiFamily& lineConnectedMode();
const TapiFamily& lineDevCapFlags();
const TapiFamily& lineDevState();
const TapiFamily& lineDevStatusFlags();
const TapiFamily& lineDialToneMode();
const TapiFamily& lineDigitMode();
const TapiFamily& lineDisconnectMode();
const TapiFamily& lineFeature();
const TapiFamily& lineForwardMode();
const TapiFamily& lineGatherTerm();
const TapiFamily& lineGenerateTerm();
const TapiFamily& lineInitializeExOption();
const TapiFamily& lineMediaMode();
const TapiFamily& lineOfferingMode();
const TapiFamily& lineOpenOption();
const TapiFamily& lineParkMode();
const TapiFamily& lineProxyRequest();
const TapiFamily& lineRemoveFromConf();
const TapiFamily& lineRequestMode();
const TapiFamily& lineSpecialInfo();
const TapiFamily& lineToneMode();
const TapiFamily& lineTransferMode();
const TapiFamily& lineTranslateOption();
const TapiFamily& lineCallOrigin();
const TapiFamily& phoneButtonMode();
const TapiFamily& phoneButtonState();
const TapiFamily& phoneFeature();
const TapiFamily& phoneHookSwitchDev();
const TapiFamily& phoneHookSwitchMode();
const TapiFamily& phonePrivilege();
const TapiFamily& phoneState();
const TapiFamily& phoneStatusFlags();
const TapiFamily& stringFormat();
} // namespace family

// The element list is used twice, as enumerators and, through #__VA_ARGS__, as text for the table,
// so the two cannot drift apart. Elements must be plain names: an initializer such as "= 4" would
// break the match between enumerator and table index. Line breaks in the list become single spaces
// in the text. An Excluded list with more than one name needs parentheses around it, because
// braces do not protect commas in a macro argument. Use the macro inside this namespace; the
// enumerators land directly in it, so their prefixes must keep them distinct across types.
#define KOVARO_TAPI_ENUM_EX(Type, Family, Fallback, Excluded, ...)                                         \
    enum Type : quint8 { __VA_ARGS__ };                                                                   \
    template <>                                                                                           \
    struct TapiEnumInfo<Type>                                                                             \
    {                                                                                                     \
        static const TapiEnumTable& table()                                                               \
        {                                                                                                 \
            static const TapiEnumTable t(#__VA_ARGS__, family::Family(), Excluded);                       \
            return t;                                                                                     \
        }                                                                                                 \
        static Type fallback() { return Fallback; }                                                       \
    };
/// An enumeration type of the layer with its family; values it does not list give its first element.
#define KOVARO_TAPI_ENUM(Type, Family, First, ...) KOVARO_TAPI_ENUM_EX(Type, Family, First, {}, First, __VA_ARGS__)

// --- The types ---------------------------------------------------------------------------------------

KOVARO_TAPI_ENUM(TLineAddressMode, lineAddressMode, amAddressID, amDialableAddr)
using TLineAddressModes = TapiSet<TLineAddressMode>;
// No TapiSet alias follows, here and for some types below: these are handled as single values,
// through fromSdk and toSdk(E).
KOVARO_TAPI_ENUM(TLineAddressSharing, lineAddressSharing, lasPrivate, lasBridgedExcl, lasBridgedNew, lasBridgedShared,
                 lasMonitored)
KOVARO_TAPI_ENUM(TLineAddressState, lineAddressState, asOther, asDevSpecific, asInUseZero, asInUseOne, asInUseMany,
                 asNumCalls, asForward, asTerminals, asCapsChange)
using TLineAddressStates = TapiSet<TLineAddressState>;
// With TLineCallFeature this is the largest type: 32 elements, ordinals 0 to 31, which fills half
// of a TapiSet.
KOVARO_TAPI_ENUM(TLineAddrCapsFlag, lineAddrCapFlags, lacfFwdNumRings, lacfPickupGroupID, lacfSecure,
                 lacfBlockIDDefault, lacfBlockIDOverride, lacfDialed, lacfOrigOffHook, lacfDestOffHook, lacfFwdConsult,
                 lacfSetupConfNull, lacfAutoReconnect, lacfCompletionID, lacfTransferHeld, lacfTransferMake,
                 lacfConferenceHeld, lacfConferenceMake, lacfPartialDial, lacfFwdStatusValid, lacfFwdIntextAddr,
                 lacfFwdBusyNaAddr, lacfAcceptToAlert, lacfConfDrop, lacfPickupCallWait, lacfPredictiveDialer,
                 lacfQueue, lacfRoutePoint, lacfHoldMakesNew, lacfNoInternalCalls, lacfNoExternalCalls,
                 lacfSetCallingID, lacfACDGroup, lacfNoPSTNAddressTranslation)
using TLineAddrCapsFlags = TapiSet<TLineAddrCapsFlag>;
KOVARO_TAPI_ENUM(TLineAddrFeature, lineAddrFeature, lafForward, lafMakeCall, lafPickup, lafSetMediaControl,
                 lafSetTerminal, lafSetupConf, lafUncompleteCall, lafUnpark, lafPickupHeld, lafPickupGroup,
                 lafPickupDirect, lafPickupWaiting, lafForwardFwd, lafForwardDND)
using TLineAddrFeatures = TapiSet<TLineAddrFeature>;
// The long macro form is used where the fallback is not the first element. An unlisted value gives
// lamUnkown, ordinal 3, where the short form would have given lamNone.
KOVARO_TAPI_ENUM_EX(TLineAnswerMode, lineAnswerMode, lamUnkown, {}, lamNone, lamDrop, lamHold, lamUnkown)
KOVARO_TAPI_ENUM(TLineBearerMode, lineBearerMode, bmVoice, bmSpeech, bmMultiUse, bmData, bmAltSpeechData,
                 bmNonCallSignaling, bmPassThrough, bmRestrictedData)
using TLineBearerModes = TapiSet<TLineBearerMode>;
KOVARO_TAPI_ENUM(TLineBusyMode, lineBusyMode, lbmStation, lbmTrunk, lbmUnknown, lbmUnavail)
using TLineBusyModes = TapiSet<TLineBusyMode>;
KOVARO_TAPI_ENUM(TLineCallComplCond, lineCallComplCond, lcccBusy, lcccNoAnswer)
using TLineCallComplConds = TapiSet<TLineCallComplCond>;
KOVARO_TAPI_ENUM(TLineCallComplMode, lineCallComplMode, lccmCallBack, lccmCampon, lccmIntrude, lccmMessage)
using TLineCallComplModes = TapiSet<TLineCallComplMode>;
KOVARO_TAPI_ENUM(TLineCallFeature, lineCallFeature, lcfAccept, lcfAddToConf, lcfAnswer, lcfBlindTransfer,
                 lcfCompleteCall, lcfCompleteTransf, lcfDial, lcfDrop, lcfGatherDigits, lcfGenerateDigits,
                 lcfGenerateTone, lcfHold, lcfMonitorDigits, lcfMonitorMedia, lcfMonitorTones, lcfPark,
                 lcfPrepareAddConf, lcfRedirect, lcfRemoveFromConf, lcfSecureCall, lcfSendUserUser,
                 lcfSetCallParams, lcfSetMediaControl, lcfSetTerminal, lcfSetupConf, lcfSetupTransfer, lcfSwapHold,
                 lcfUnhold, lcfReleaseUserUserInfo, lcfSetTreatment, lcfSetQOS, lcfSetCallData)
using TLineCallFeatures = TapiSet<TLineCallFeature>;
// The digit belongs to the prefix and is stripped with it. Only leading characters go, though: in
// mmG3Fax stripping stops at the G, so the 3 stays and the suffix is G3FAX.
KOVARO_TAPI_ENUM(TLineCallFeature2, lineCallFeature2, lcf2NoHoldConference, lcf2OneStepTransfer, lcf2ComplCampon,
                 lcf2ComplCallBack, lcf2ComplIntrude, lcf2ComplMessage, lcf2TransferNorm, lcf2TransferConf,
                 lcf2ParkDirect, lcf2ParkNonDirect)
using TLineCallFeatures2 = TapiSet<TLineCallFeature2>;
KOVARO_TAPI_ENUM(TLineCallInfoState, lineCallInfoState, cisOther, cisDevSpecific, cisBearerMode, cisRate,
                 cisMediaMode, cisAppSpecific, cisCallID, cisRelatedCallID, cisOrigin, cisReason, cisCompletionID,
                 cisNumOwnerIncr, cisNumOwnerDecr, cisNumMonitors, cisTrunk, cisCallerID, cisCalledID,
                 cisConnectedID, cisRedirectionID, cisRedirectingID, cisDisplay, cisUserUserInfo, cisHighLevelComp,
                 cisLowLevelComp, cisChargingInfo, cisTerminal, cisDialParams, cisMonitorModes)
using TLineCallInfoStates = TapiSet<TLineCallInfoState>;
KOVARO_TAPI_ENUM(TLineCallParamFlag, lineCallParamFlags, cpfSecure, cpfIdle, cpfBlockID, cpfOrigOffHook,
                 cpfDestOffHook, cpfNoHoldConference, cpfPredictiveDial, cpfOneStepTransfer)
using TLineCallParamFlags = TapiSet<TLineCallParamFlag>;
// Here the set has the plain name and the element type the longer one, as with TLineCallPrivilege
// and TLineSpecialInfo below. Conversions take the element type:
// setFromSdk<TLineCallPartyIDFlag>(bits).
KOVARO_TAPI_ENUM(TLineCallPartyIDFlag, lineCallPartyId, pidBlocked, pidOutOfArea, pidName, pidAddress, pidPartial,
                 pidUnknown, pidUnavail)
using TLineCallPartyID = TapiSet<TLineCallPartyIDFlag>;
// cpNone is an element like the others, so a set holding it has bit 0 set and isEmpty() is false;
// it is not the same as an empty set.
KOVARO_TAPI_ENUM(TLineCallPrivilegeItem, lineCallPrivilege, cpNone, cpOwner, cpMonitor)
using TLineCallPrivilege = TapiSet<TLineCallPrivilegeItem>;
// Alphabetical, unlike the constants' bit order.
KOVARO_TAPI_ENUM(TLineCallState, lineCallState, csAccepted, csBusy, csConferenced, csConnected, csDialing,
                 csDialtone, csDisconnected, csIdle, csOffering, csOnHold, csOnHoldPendConf, csOnHoldPendTransfer,
                 csProceeding, csRingback, csSpecialInfo, csUnknown)
using TLineCallStates = TapiSet<TLineCallState>;
KOVARO_TAPI_ENUM(TLineConnectedMode, lineConnectedMode, lcmActive, lcmInactive, lcmActiveHeld, lcmInactiveHeld,
                 lcmConfirmed)
using TLineConnectedModes = TapiSet<TLineConnectedMode>;
KOVARO_TAPI_ENUM(TLineDevCapFlag, lineDevCapFlags, ldcfCrossAddrConf, ldcfHighLevComp, ldcfLowLevComp,
                 ldcfMediaControl, ldcfMultipleAddr, ldcfCloseDrop, ldcfDialBilling, ldcfDialQuiet,
                 ldcfDialDialtone, ldcfMSP, ldcfCallHub, ldcfCallHubTracking, ldcfPrivateObjects, ldcfLocal)
using TLineDevCapFlags = TapiSet<TLineDevCapFlag>;
// The two conversions treat an unlisted state differently: fromSdk turns it into ldsOther, while
// setFromSdk drops the bit and does not add ldsOther for it.
KOVARO_TAPI_ENUM(TLineDevState, lineDevState, ldsOther, ldsRinging, ldsConnected, ldsDisconnected, ldsMsgWaitOn,
                 ldsMsgWaitOff, ldsInService, ldsOutOfService, ldsMaintenance, ldsOpen, ldsClose, ldsNumCalls,
                 ldsNumCompletions, ldsTerminals, ldsRoamMode, ldsBattery, ldsSignal, ldsDevSpecific, ldsReinit,
                 ldsLock, ldsCapsChange, ldsConfigChange, ldsTranslateChange, ldsComplCancel, ldsRemoved)
using TLineDevStates = TapiSet<TLineDevState>;
KOVARO_TAPI_ENUM(TLineDevStatusFlag, lineDevStatusFlags, ldsfConnected, ldsfMsgWait, ldsfInService, ldsfLocked)
using TLineDevStatusFlags = TapiSet<TLineDevStatusFlag>;
KOVARO_TAPI_ENUM(TLineDialToneMode, lineDialToneMode, ldtmNormal, ldtmSpecial, ldtmInternal, ldtmExternal,
                 ldtmUnknown, ldtmUnavail)
using TLineDialToneModes = TapiSet<TLineDialToneMode>;
// DTMF before pulse, unlike the constants' bit order.
KOVARO_TAPI_ENUM(TLineDigitmode, lineDigitMode, ldmDTMF, ldmDTMFEnd, ldmPulse)
using TLineDigitmodes = TapiSet<TLineDigitmode>;
// A mode the list does not have reads as ldcmNormal, the first element; ldcmUnknown is returned
// only for its own constant.
KOVARO_TAPI_ENUM(TLineDisconnectMode, lineDisconnectMode, ldcmNormal, ldcmUnknown, ldcmReject, ldcmPickup,
                 ldcmForwarded, ldcmBusy, ldcmNoAnswer, ldcmBadAddress, ldcmUnreachable, ldcmCongestion,
                 ldcmIncompatible, ldcmUnavail, ldcmNoDialtone, ldcmNumberChanged, ldcmOutOfOrder, ldcmTempFailure,
                 ldcmQOSUnavail, ldcmBlocked, ldcmDoNotDisturb, ldcmCancelled)
using TLineDisconnectModes = TapiSet<TLineDisconnectMode>;
KOVARO_TAPI_ENUM(TLineFeature, lineFeature, lfDevSpecific, lfDevSpecificFeat, lfForward, lfMakeCall,
                 lfSetMediaControl, lfSetTerminal, lfSetDevStatus, lfForwardFwd, lfForwardDND)
using TLineFeatures = TapiSet<TLineFeature>;
// The general and the narrower modes are independent elements. contains(lfmBusy) tests bit 4
// alone, so a set with only lfmBusyInternal, bit 5, does not contain lfmBusy.
KOVARO_TAPI_ENUM(TLineForwardMode, lineForwardMode, lfmUncond, lfmUncondInternal, lfmUncondExternal,
                 lfmUncondSpecific, lfmBusy, lfmBusyInternal, lfmBusyExternal, lfmBusySpecific, lfmNoAnsw,
                 lfmNoAnswInternal, lfmNoAnswExternal, lfmNoAnswSpecific, lfmBusyNA, lfmBusyNAInternal,
                 lfmBusyNAExternal, lfmBusyNASpecific, lfmUnknown, lfmUnavail)
using TLineForwardModes = TapiSet<TLineForwardMode>;
KOVARO_TAPI_ENUM(TLineGatherTerm, lineGatherTerm, lgtBufferFull, lgtTermDigit, lgtFirstTimeout, lgtInterTimeout,
                 lgtCancel)
KOVARO_TAPI_ENUM_EX(TLineGenerateTerm, lineGenerateTerm, lgntCancel, {}, lgntDone, lgntCancel)
KOVARO_TAPI_ENUM(TLineInitializeExOption, lineInitializeExOption, ieoUseHiddenWindow, ieoUseEvent,
                 ieoUseCompletionPort)
// Telex before teletex, unlike the constants' bit order.
KOVARO_TAPI_ENUM(TLineMediaMode, lineMediaMode, mmUnknown, mmInteractiveVoice, mmAutomatedVoice, mmDataModem,
                 mmG3Fax, mmTDD, mmG4Fax, mmDigitalData, mmTelex, mmVideotex, mmTeletex, mmMixed, mmADSI,
                 mmVoiceView)
using TLineMediaModes = TapiSet<TLineMediaMode>;
KOVARO_TAPI_ENUM(TLineOfferingMode, lineOfferingMode, lomActive, lomInactive)
using TLineOfferingModes = TapiSet<TLineOfferingMode>;
KOVARO_TAPI_ENUM(TLineOpenOption, lineOpenOption, looSingleAddress, looProxy)
using TLineOpenOptions = TapiSet<TLineOpenOption>;
KOVARO_TAPI_ENUM(TLineParkMode, lineParkMode, lpmDirected, lpmNonDirected)
using TLineParkModes = TapiSet<TLineParkMode>;
KOVARO_TAPI_ENUM(TLineProxyRequest, lineProxyRequest, lprSetAgentGroup, lprSetAgentState, lprSetAgentActivity,
                 lprGetAgentCaps, lprGetAgentStatus, lprAgentSpecific, lprGetAgentActivityList,
                 lprGetAgentGroupList)
using TLineProxyRequests = TapiSet<TLineProxyRequest>;
// An unlisted value gives lrfcNone here. The request mode declared next names its middle element,
// lrqmMediaCall, as the fallback instead.
KOVARO_TAPI_ENUM(TLineRemoveFromConf, lineRemoveFromConf, lrfcNone, lrfcLast, lrfcAny)
KOVARO_TAPI_ENUM_EX(TLineRequestMode, lineRequestMode, lrqmMediaCall, {}, lrqmMakeCall, lrqmMediaCall, lrqmDrop)
KOVARO_TAPI_ENUM(TLineSpecialInfoItem, lineSpecialInfo, lsiNoCircuit, lsiCustIrreg, lsiReorder, lsiUnknown,
                 lsiUnavail)
using TLineSpecialInfo = TapiSet<TLineSpecialInfoItem>;
KOVARO_TAPI_ENUM(TLineToneMode, lineToneMode, tmCustom, tmRingback, tmBusy, tmBeep, tmBilling)
using TLineToneModes = TapiSet<TLineToneMode>;
KOVARO_TAPI_ENUM(TLineTransferMode, lineTransferMode, ltmTransfer, ltmConference)
using TLineTransferModes = TapiSet<TLineTransferMode>;
KOVARO_TAPI_ENUM(TLineTranslateOption, lineTranslateOption, ltoCardOverride, ltoCancelCallWaiting, ltoForceLocal,
                 ltoForceLD)
using TLineTranslateOptions = TapiSet<TLineTranslateOption>;
// coUnknown has ordinal 3, so a zero-initialized variable of this type means coOutbound, not the
// fallback. The same care applies to the other types whose fallback is not first.
KOVARO_TAPI_ENUM_EX(TLineCallOrigin, lineCallOrigin, coUnknown, {}, coOutbound, coInternal, coExternal, coUnknown,
                    coUnavail, coConference, coInbound)
KOVARO_TAPI_ENUM_EX(TPhoneButtonMode, phoneButtonMode, pbmUnknown, {}, pbmDummy, pbmCall, pbmFeature, pbmKeypad,
                    pbmLocal, pbmDisplay, pbmUnknown)
using TPhoneButtonModes = TapiSet<TPhoneButtonMode>;
// pbsUnknown and pbsUnavail are separate elements; only the former stands in for values that are
// not listed.
KOVARO_TAPI_ENUM_EX(TPhoneButtonState, phoneButtonState, pbsUnknown, {}, pbsUp, pbsDown, pbsUnknown, pbsUnavail)
using TPhoneButtonStates = TapiSet<TPhoneButtonState>;
// The 14 pfGet elements come first and the 14 pfSet elements repeat them in the same order, so
// pfGetLamp is ordinal 9 and pfSetLamp 23. The conversions look up each name separately and do not
// rely on this pattern.
KOVARO_TAPI_ENUM(TPhoneFeature, phoneFeature, pfGetButtonInfo, pfGetData, pfGetDisplay, pfGetGainHandset,
                 pfGetGainSpeaker, pfGetGainHeadset, pfGetHookSwitchHandset, pfGetHookSwitchSpeaker,
                 pfGetHookSwitchHeadset, pfGetLamp, pfGetRing, pfGetVolumeHandset, pfGetVolumeSpeaker,
                 pfGetVolumeHeadset, pfSetButtonInfo, pfSetData, pfSetDisplay, pfSetGainHandset, pfSetGainSpeaker,
                 pfSetGainHeadset, pfSetHookSwitchHandset, pfSetHookSwitchSpeaker, pfSetHookSwitchHeadset,
                 pfSetLamp, pfSetRing, pfSetVolumeHandset, pfSetVolumeSpeaker, pfSetVolumeHeadset)
using TPhoneFeatures = TapiSet<TPhoneFeature>;
KOVARO_TAPI_ENUM(TPhoneHookSwitchDev, phoneHookSwitchDev, phsdHandset, phsdSpeaker, phsdHeadset)
using TPhoneHookSwitchDevs = TapiSet<TPhoneHookSwitchDev>;
// phsmMicSpeaker is an element of its own, not a union: a set of phsmMic and phsmSpeaker has bits
// 0x6, while one of phsmMicSpeaker has 0x8, and the two compare unequal.
KOVARO_TAPI_ENUM_EX(TPhoneHookSwitchMode, phoneHookSwitchMode, phsmUnknown, {}, phsmOnHook, phsmMic, phsmSpeaker,
                    phsmMicSpeaker, phsmUnknown)
using TPhoneHookSwitchModes = TapiSet<TPhoneHookSwitchMode>;
KOVARO_TAPI_ENUM(TPhonePrivilege, phonePrivilege, ppOwner, ppMonitor)
// psDevSpecific stands in the type but corresponds to nothing, in either direction.
KOVARO_TAPI_ENUM_EX(TPhoneState, phoneState, psOther, QStringList{QStringLiteral("psDevSpecific")}, psOther,
                    psConnected, psDisconnected, psOwner, psMonitors, psDisplay, psLamp, psRingMode, psRingVolume,
                    psHandsetHookSwitch, psHandsetVolume, psHandsetGain, psSpeakerHookSwitch, psSpeakerVolume,
                    psSpeakerGain, psHeadsetHookSwitch, psHeadsetVolume, psHeadsetGain, psSuspend, psResume,
                    psDevSpecific, psReinit, psCapsChange, psRemoved)
using TPhoneStates = TapiSet<TPhoneState>;
// The fallback psfUnknown matters to fromSdk only. setFromSdk never consults it, so a mask made up
// solely of unlisted bits gives an empty set.
KOVARO_TAPI_ENUM_EX(TPhoneStatusFlag, phoneStatusFlags, psfUnknown, {}, psfConnected, psfSuspended, psfUnknown)
using TPhoneStatusFlags = TapiSet<TPhoneStatusFlag>;
// A single value without a set alias; a format that is not listed reads as sfASCII.
KOVARO_TAPI_ENUM(TStringFormat, stringFormat, sfASCII, sfDBCS, sfUnicode, sfBinary)

/// An empty media-mode set goes out as LINEMEDIAMODE_UNKNOWN.
[[nodiscard]] quint32 toSdk(TLineMediaModes set);

/// The "$" + eight hexadecimal digits of a version ("$00020002").
[[nodiscard]] QString versionText(quint32 version);
/// A version text: "$" means hexadecimal, otherwise decimal; an unreadable text gives 0.
[[nodiscard]] quint32 parseVersionText(const QString& text);

} // namespace kovaro::telephony
