/*
 * Translates between the layer's enumerations and the numeric constants of the telephone system by
 * comparing names. The functions in the family namespace supply tables of constant suffixes and
 * values; TapiEnumTable strips the prefix from an enumerator's name, looks the rest up in its
 * family and stores the result under the enumerator's ordinal. Later conversions in either
 * direction read these stored arrays and compare no more names. Alongside this, a set of media
 * modes becomes a bit mask, and version numbers become text and back.
 */
#include "telephony/tapi_types.h"

namespace kovaro::telephony {

// A linear search that compares exactly, including case, so the suffix must arrive in upper case,
// as constantSuffix gives it. When nothing matches, value is left untouched; TapiEnumTable relies
// on this to keep its 0. A suffix listed twice yields the value of its first entry.
bool TapiFamily::valueOf(const QString& suffix, quint32& value) const
{
    for (const auto& [name, v] : values) {
        if (name == suffix) {
            value = v;
            return true;
        }
    }
    return false;
}

// Drops leading lower-case letters and digits up to the first other character and upper-cases the
// rest: lgntDone gives DONE and ldmDTMF gives DTMF. Digits after that point stay, so a prefix
// followed by G3Fax gives G3FAX. A name made only of lower-case letters and digits gives an empty
// suffix, which no family here lists.
QString constantSuffix(const QString& elementName)
{
    qsizetype k = 0;
    while (k < elementName.size() && (elementName[k].isLower() || elementName[k].isDigit()))
        ++k;
    return elementName.mid(k).toUpper();
}

// Builds three parallel arrays with one place per name, in which the position serves as the
// enumerator's ordinal. The names must therefore follow the declaration order, and the enumeration
// must count from 0 without gaps. An excluded or unmatched name keeps its place, so the ordinals
// after it do not shift.
TapiEnumTable::TapiEnumTable(const char* names, const TapiFamily& family, QStringList excluded) : m_family(family)
{
    for (const QString& n : QString::fromLatin1(names).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = n.trimmed();
        quint32 v = 0;
        // Exclusion is tested first and on the full trimmed name, so an excluded enumerator stays
        // unmapped even if its suffix exists in the family. Then, as for an unknown suffix, v
        // remains 0, and m_mapped alone tells this 0 from a real value.
        const bool mapped = !excluded.contains(name) && m_family.valueOf(constantSuffix(name), v);
        m_names.push_back(name);
        m_mapped.push_back(mapped);
        m_values.push_back(v);
    }
}

bool TapiEnumTable::toValue(int ordinal, quint32& value) const
{
    // The range tests must come first, since a negative ordinal cast to size_t would index far
    // outside the array. On false, value is not written, so the caller keeps what it had.
    if (ordinal < 0 || ordinal >= count() || !m_mapped[size_t(ordinal)])
        return false;
    value = m_values[size_t(ordinal)];
    return true;
}

// Looks for one exact value and does no bit test: in a family holding 1 and 2, the combination 3
// gives -1, so a mask must be split into single bits first. If two names share a value, the lower
// ordinal wins.
int TapiEnumTable::fromValue(quint32 value) const
{
    for (int k = 0; k < count(); ++k) {
        // Unmapped entries store 0, so without the m_mapped test a value of 0 would come back as
        // the first unmapped enumerator.
        if (m_mapped[size_t(k)] && m_values[size_t(k)] == value)
            return k;
    }
    return -1;
}

quint32 toSdk(TLineMediaModes set)
{
    // An empty set is reported as the unknown media mode rather than as 0.
    if (set.isEmpty())
        return toSdk(mmUnknown);
    const TapiEnumTable& t = TapiEnumInfo<TLineMediaMode>::table();
    quint32 bits = 0;
    // Tries each ordinal of the enumeration and ORs the values of those in the set; members worth
    // 4 and 0x10 give 0x14. A member without a constant adds nothing, so a set made only of such
    // members gives 0.
    for (int k = 0; k < t.count(); ++k) {
        quint32 v = 0;
        if (set.contains(TLineMediaMode(k)) && t.toValue(k, v))
            bits |= v;
    }
    return bits;
}

QString versionText(quint32 version)
{
    // Pads to eight hexadecimal digits, enough for any 32-bit value: 0x00010004 gives $00010004.
    // The upper-casing affects the digits a to f, so 0x0002000a gives $0002000A.
    return QStringLiteral("$%1").arg(version, 8, 16, QLatin1Char('0')).toUpper();
}

// Reads back what versionText writes and also accepts plain decimal, so $00010004 and 65540 both
// give 65540. Surrounding blanks are ignored. Empty text, stray characters, a lone $ or a number
// beyond 32 bits make the conversion fail and give 0, which a caller cannot tell from a written 0.
quint32 parseVersionText(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const quint32 v = t.startsWith(QLatin1Char('$')) ? t.mid(1).toUInt(&ok, 16) : t.toUInt(&ok, 10);
    return ok ? v : 0;
}

namespace family {
namespace {

// A family whose constants are the bits 1, 2, 4, ... in the order of the names.
TapiFamily bits(const char* prefix, std::initializer_list<const char*> names, quint32 first = 1)
{
    TapiFamily f{QString::fromLatin1(prefix), {}};
    // The start value serves families that do not begin at bit 0: lineMediaMode passes 2, so
    // UNKNOWN is 2, INTERACTIVEVOICE 4 and AUTOMATEDVOICE 8.
    quint32 v = first;
    for (const char* n : names) {
        f.values.emplace_back(QString::fromLatin1(n), v);
        // The shift also runs after the last name. With 32 names, as in lineAddrCapFlags, the last
        // one gets 0x80000000 and v then becomes 0, which is well defined for unsigned numbers; a
        // 33rd name would get 0.
        v <<= 1;
    }
    return f;
}

// A family of plain numbers 1, 2, 3, ... in the order of the names.
TapiFamily numberedFamily(const char* prefix, std::initializer_list<const char*> names)
{
    TapiFamily f{QString::fromLatin1(prefix), {}};
    // These values are alternatives and not flags, so they must not be combined with OR: in
    // lineRemoveFromConf, NONE (1) and LAST (2) would together give 3, which is ANY.
    quint32 v = 1;
    for (const char* n : names)
        f.values.emplace_back(QString::fromLatin1(n), v++);
    return f;
}

// Takes the values as written, for families that neither double nor count up evenly:
// lineCallOrigin jumps from 4 to 0x10, and lineOpenOption starts at the top bit and goes down.
TapiFamily explicitValues(const char* prefix, std::initializer_list<std::pair<const char*, quint32>> values)
{
    TapiFamily f{QString::fromLatin1(prefix), {}};
    for (const auto& [n, v] : values)
        f.values.emplace_back(QString::fromLatin1(n), v);
    return f;
}

} // namespace

// Defines an accessor whose table is built on the first call and then kept, so the returned
// reference stays valid. A local static is initialised once even if several threads call together,
// and it does not depend on the order in which globals of different source files are constructed.
// Commas in expr must lie inside parentheses, as in a bits(...) call, or the preprocessor would
// split it into further arguments.
#define KOVARO_FAMILY(fn, expr)                                                                             \
    const TapiFamily& fn()                                                                                  \
    {                                                                                                       \
        static const TapiFamily f = expr;                                                                   \
        return f;                                                                                           \
    }

// In lists built with bits or numberedFamily, a name's position determines its value, so inserting
// or moving a name changes the values after it. In lineCallState, IDLE is 1, OFFERING 2 and
// CONNECTED, the ninth name, 0x100. Spelling matters as much: an enumerator whose upper-case
// suffix differs from the name here is left unmapped without any error.
KOVARO_FAMILY(lineAddressMode, bits("LINEADDRESSMODE_", {"ADDRESSID", "DIALABLEADDR"}))
KOVARO_FAMILY(lineAddressSharing,
              bits("LINEADDRESSSHARING_", {"PRIVATE", "BRIDGEDEXCL", "BRIDGEDNEW", "BRIDGEDSHARED", "MONITORED"}))
KOVARO_FAMILY(lineAddressState, bits("LINEADDRESSSTATE_", {"OTHER", "DEVSPECIFIC", "INUSEZERO", "INUSEONE", "INUSEMANY",
                                                           "NUMCALLS", "FORWARD", "TERMINALS", "CAPSCHANGE"}))
KOVARO_FAMILY(lineAddrCapFlags,
              bits("LINEADDRCAPFLAGS_",
                   {"FWDNUMRINGS", "PICKUPGROUPID", "SECURE", "BLOCKIDDEFAULT", "BLOCKIDOVERRIDE", "DIALED",
                    "ORIGOFFHOOK", "DESTOFFHOOK", "FWDCONSULT", "SETUPCONFNULL", "AUTORECONNECT", "COMPLETIONID",
                    "TRANSFERHELD", "TRANSFERMAKE", "CONFERENCEHELD", "CONFERENCEMAKE", "PARTIALDIAL",
                    "FWDSTATUSVALID", "FWDINTEXTADDR", "FWDBUSYNAADDR", "ACCEPTTOALERT", "CONFDROP",
                    "PICKUPCALLWAIT", "PREDICTIVEDIALER", "QUEUE", "ROUTEPOINT", "HOLDMAKESNEW", "NOINTERNALCALLS",
                    "NOEXTERNALCALLS", "SETCALLINGID", "ACDGROUP", "NOPSTNADDRESSTRANSLATION"}))
KOVARO_FAMILY(lineAddrFeature,
              bits("LINEADDRFEATURE_", {"FORWARD", "MAKECALL", "PICKUP", "SETMEDIACONTROL", "SETTERMINAL", "SETUPCONF",
                                        "UNCOMPLETECALL", "UNPARK", "PICKUPHELD", "PICKUPGROUP", "PICKUPDIRECT",
                                        "PICKUPWAITING", "FORWARDFWD", "FORWARDDND"}))
KOVARO_FAMILY(lineAnswerMode, bits("LINEANSWERMODE_", {"NONE", "DROP", "HOLD"}))
KOVARO_FAMILY(lineBearerMode, bits("LINEBEARERMODE_", {"VOICE", "SPEECH", "MULTIUSE", "DATA", "ALTSPEECHDATA",
                                                       "NONCALLSIGNALING", "PASSTHROUGH", "RESTRICTEDDATA"}))
KOVARO_FAMILY(lineBusyMode, bits("LINEBUSYMODE_", {"STATION", "TRUNK", "UNKNOWN", "UNAVAIL"}))
KOVARO_FAMILY(lineCallComplCond, bits("LINECALLCOMPLCOND_", {"BUSY", "NOANSWER"}))
KOVARO_FAMILY(lineCallComplMode, bits("LINECALLCOMPLMODE_", {"CAMPON", "CALLBACK", "INTRUDE", "MESSAGE"}))
KOVARO_FAMILY(lineCallFeature,
              bits("LINECALLFEATURE_",
                   {"ACCEPT", "ADDTOCONF", "ANSWER", "BLINDTRANSFER", "COMPLETECALL", "COMPLETETRANSF", "DIAL", "DROP",
                    "GATHERDIGITS", "GENERATEDIGITS", "GENERATETONE", "HOLD", "MONITORDIGITS", "MONITORMEDIA",
                    "MONITORTONES", "PARK", "PREPAREADDCONF", "REDIRECT", "REMOVEFROMCONF", "SECURECALL",
                    "SENDUSERUSER", "SETCALLPARAMS", "SETMEDIACONTROL", "SETTERMINAL", "SETUPCONF", "SETUPTRANSFER",
                    "SWAPHOLD", "UNHOLD", "RELEASEUSERUSERINFO", "SETTREATMENT", "SETQOS", "SETCALLDATA"}))
KOVARO_FAMILY(lineCallFeature2, bits("LINECALLFEATURE2_", {"NOHOLDCONFERENCE", "ONESTEPTRANSFER", "COMPLCAMPON",
                                                           "COMPLCALLBACK", "COMPLINTRUDE", "COMPLMESSAGE",
                                                           "TRANSFERNORM", "TRANSFERCONF", "PARKDIRECT",
                                                           "PARKNONDIRECT"}))
KOVARO_FAMILY(lineCallInfoState,
              bits("LINECALLINFOSTATE_",
                   {"OTHER", "DEVSPECIFIC", "BEARERMODE", "RATE", "MEDIAMODE", "APPSPECIFIC", "CALLID",
                    "RELATEDCALLID", "ORIGIN", "REASON", "COMPLETIONID", "NUMOWNERINCR", "NUMOWNERDECR", "NUMMONITORS",
                    "TRUNK", "CALLERID", "CALLEDID", "CONNECTEDID", "REDIRECTIONID", "REDIRECTINGID", "DISPLAY",
                    "USERUSERINFO", "HIGHLEVELCOMP", "LOWLEVELCOMP", "CHARGINGINFO", "TERMINAL", "DIALPARAMS",
                    "MONITORMODES", "TREATMENT", "QOS", "CALLDATA"}))
KOVARO_FAMILY(lineCallParamFlags, bits("LINECALLPARAMFLAGS_", {"SECURE", "IDLE", "BLOCKID", "ORIGOFFHOOK",
                                                               "DESTOFFHOOK", "NOHOLDCONFERENCE", "PREDICTIVEDIAL",
                                                               "ONESTEPTRANSFER"}))
KOVARO_FAMILY(lineCallPartyId, bits("LINECALLPARTYID_",
                                    {"BLOCKED", "OUTOFAREA", "NAME", "ADDRESS", "PARTIAL", "UNKNOWN", "UNAVAIL"}))
KOVARO_FAMILY(lineCallPrivilege, bits("LINECALLPRIVILEGE_", {"NONE", "OWNER", "MONITOR"}))
KOVARO_FAMILY(lineCallState,
              bits("LINECALLSTATE_", {"IDLE", "OFFERING", "ACCEPTED", "DIALTONE", "DIALING", "RINGBACK", "BUSY",
                                      "SPECIALINFO", "CONNECTED", "PROCEEDING", "ONHOLD", "CONFERENCED",
                                      "ONHOLDPENDCONF", "ONHOLDPENDTRANSFER", "DISCONNECTED", "UNKNOWN"}))
KOVARO_FAMILY(lineConnectedMode,
              bits("LINECONNECTEDMODE_", {"ACTIVE", "INACTIVE", "ACTIVEHELD", "INACTIVEHELD", "CONFIRMED"}))
KOVARO_FAMILY(lineDevCapFlags, bits("LINEDEVCAPFLAGS_", {"CROSSADDRCONF", "HIGHLEVCOMP", "LOWLEVCOMP", "MEDIACONTROL",
                                                         "MULTIPLEADDR", "CLOSEDROP", "DIALBILLING", "DIALQUIET",
                                                         "DIALDIALTONE", "MSP", "CALLHUB", "CALLHUBTRACKING",
                                                         "PRIVATEOBJECTS", "LOCAL"}))
KOVARO_FAMILY(lineDevState,
              bits("LINEDEVSTATE_", {"OTHER", "RINGING", "CONNECTED", "DISCONNECTED", "MSGWAITON", "MSGWAITOFF",
                                     "INSERVICE", "OUTOFSERVICE", "MAINTENANCE", "OPEN", "CLOSE", "NUMCALLS",
                                     "NUMCOMPLETIONS", "TERMINALS", "ROAMMODE", "BATTERY", "SIGNAL", "DEVSPECIFIC",
                                     "REINIT", "LOCK", "CAPSCHANGE", "CONFIGCHANGE", "TRANSLATECHANGE", "COMPLCANCEL",
                                     "REMOVED"}))
KOVARO_FAMILY(lineDevStatusFlags, bits("LINEDEVSTATUSFLAGS_", {"CONNECTED", "MSGWAIT", "INSERVICE", "LOCKED"}))
KOVARO_FAMILY(lineDialToneMode,
              bits("LINEDIALTONEMODE_", {"NORMAL", "SPECIAL", "INTERNAL", "EXTERNAL", "UNKNOWN", "UNAVAIL"}))
KOVARO_FAMILY(lineDigitMode, bits("LINEDIGITMODE_", {"PULSE", "DTMF", "DTMFEND"}))
KOVARO_FAMILY(lineDisconnectMode,
              bits("LINEDISCONNECTMODE_",
                   {"NORMAL", "UNKNOWN", "REJECT", "PICKUP", "FORWARDED", "BUSY", "NOANSWER", "BADADDRESS",
                    "UNREACHABLE", "CONGESTION", "INCOMPATIBLE", "UNAVAIL", "NODIALTONE", "NUMBERCHANGED",
                    "OUTOFORDER", "TEMPFAILURE", "QOSUNAVAIL", "BLOCKED", "DONOTDISTURB", "CANCELLED"}))
KOVARO_FAMILY(lineFeature, bits("LINEFEATURE_", {"DEVSPECIFIC", "DEVSPECIFICFEAT", "FORWARD", "MAKECALL",
                                                 "SETMEDIACONTROL", "SETTERMINAL", "SETDEVSTATUS", "FORWARDFWD",
                                                 "FORWARDDND"}))
KOVARO_FAMILY(lineForwardMode,
              bits("LINEFORWARDMODE_",
                   {"UNCOND", "UNCONDINTERNAL", "UNCONDEXTERNAL", "UNCONDSPECIFIC", "BUSY", "BUSYINTERNAL",
                    "BUSYEXTERNAL", "BUSYSPECIFIC", "NOANSW", "NOANSWINTERNAL", "NOANSWEXTERNAL", "NOANSWSPECIFIC",
                    "BUSYNA", "BUSYNAINTERNAL", "BUSYNAEXTERNAL", "BUSYNASPECIFIC", "UNKNOWN", "UNAVAIL"}))
KOVARO_FAMILY(lineGatherTerm,
              bits("LINEGATHERTERM_", {"BUFFERFULL", "TERMDIGIT", "FIRSTTIMEOUT", "INTERTIMEOUT", "CANCEL"}))
KOVARO_FAMILY(lineGenerateTerm, bits("LINEGENERATETERM_", {"DONE", "CANCEL"}))
KOVARO_FAMILY(lineInitializeExOption,
              numberedFamily("LINEINITIALIZEEXOPTION_", {"USEHIDDENWINDOW", "USEEVENT", "USECOMPLETIONPORT"}))
KOVARO_FAMILY(lineMediaMode,
              bits("LINEMEDIAMODE_", {"UNKNOWN", "INTERACTIVEVOICE", "AUTOMATEDVOICE", "DATAMODEM", "G3FAX", "TDD",
                                      "G4FAX", "DIGITALDATA", "TELETEX", "VIDEOTEX", "TELEX", "MIXED", "ADSI",
                                      "VOICEVIEW"},
                   2))
KOVARO_FAMILY(lineOfferingMode, bits("LINEOFFERINGMODE_", {"ACTIVE", "INACTIVE"}))
KOVARO_FAMILY(lineOpenOption,
              explicitValues("LINEOPENOPTION_", {{"SINGLEADDRESS", 0x80000000u}, {"PROXY", 0x40000000u}}))
KOVARO_FAMILY(lineParkMode, bits("LINEPARKMODE_", {"DIRECTED", "NONDIRECTED"}))
KOVARO_FAMILY(lineProxyRequest,
              numberedFamily("LINEPROXYREQUEST_", {"SETAGENTGROUP", "SETAGENTSTATE", "SETAGENTACTIVITY", "GETAGENTCAPS",
                                            "GETAGENTSTATUS", "AGENTSPECIFIC", "GETAGENTACTIVITYLIST",
                                            "GETAGENTGROUPLIST"}))
KOVARO_FAMILY(lineRemoveFromConf, numberedFamily("LINEREMOVEFROMCONF_", {"NONE", "LAST", "ANY"}))
KOVARO_FAMILY(lineRequestMode, bits("LINEREQUESTMODE_", {"MAKECALL", "MEDIACALL", "DROP"}))
KOVARO_FAMILY(lineSpecialInfo,
              bits("LINESPECIALINFO_", {"NOCIRCUIT", "CUSTIRREG", "REORDER", "UNKNOWN", "UNAVAIL"}))
KOVARO_FAMILY(lineToneMode, bits("LINETONEMODE_", {"CUSTOM", "RINGBACK", "BUSY", "BEEP", "BILLING"}))
KOVARO_FAMILY(lineTransferMode, bits("LINETRANSFERMODE_", {"TRANSFER", "CONFERENCE"}))
KOVARO_FAMILY(lineTranslateOption,
              bits("LINETRANSLATEOPTION_", {"CARDOVERRIDE", "CANCELCALLWAITING", "FORCELOCAL", "FORCELD"}))
KOVARO_FAMILY(lineCallOrigin, explicitValues("LINECALLORIGIN_", {{"OUTBOUND", 1}, {"INTERNAL", 2}, {"EXTERNAL", 4},
                                                                 {"UNKNOWN", 0x10}, {"UNAVAIL", 0x20},
                                                                 {"CONFERENCE", 0x40}, {"INBOUND", 0x80}}))
KOVARO_FAMILY(phoneButtonMode,
              bits("PHONEBUTTONMODE_", {"DUMMY", "CALL", "FEATURE", "KEYPAD", "LOCAL", "DISPLAY"}))
KOVARO_FAMILY(phoneButtonState, bits("PHONEBUTTONSTATE_", {"UP", "DOWN", "UNKNOWN", "UNAVAIL"}))
KOVARO_FAMILY(phoneFeature,
              bits("PHONEFEATURE_",
                   {"GETBUTTONINFO", "GETDATA", "GETDISPLAY", "GETGAINHANDSET", "GETGAINSPEAKER", "GETGAINHEADSET",
                    "GETHOOKSWITCHHANDSET", "GETHOOKSWITCHSPEAKER", "GETHOOKSWITCHHEADSET", "GETLAMP", "GETRING",
                    "GETVOLUMEHANDSET", "GETVOLUMESPEAKER", "GETVOLUMEHEADSET", "SETBUTTONINFO", "SETDATA",
                    "SETDISPLAY", "SETGAINHANDSET", "SETGAINSPEAKER", "SETGAINHEADSET", "SETHOOKSWITCHHANDSET",
                    "SETHOOKSWITCHSPEAKER", "SETHOOKSWITCHHEADSET", "SETLAMP", "SETRING", "SETVOLUMEHANDSET",
                    "SETVOLUMESPEAKER", "SETVOLUMEHEADSET"}))
KOVARO_FAMILY(phoneHookSwitchDev, bits("PHONEHOOKSWITCHDEV_", {"HANDSET", "SPEAKER", "HEADSET"}))
KOVARO_FAMILY(phoneHookSwitchMode,
              bits("PHONEHOOKSWITCHMODE_", {"ONHOOK", "MIC", "SPEAKER", "MICSPEAKER", "UNKNOWN"}))
KOVARO_FAMILY(phonePrivilege, bits("PHONEPRIVILEGE_", {"OWNER", "MONITOR"}))
KOVARO_FAMILY(phoneState,
              bits("PHONESTATE_", {"OTHER", "CONNECTED", "DISCONNECTED", "OWNER", "MONITORS", "DISPLAY", "LAMP",
                                   "RINGMODE", "RINGVOLUME", "HANDSETHOOKSWITCH", "HANDSETVOLUME", "HANDSETGAIN",
                                   "SPEAKERHOOKSWITCH", "SPEAKERVOLUME", "SPEAKERGAIN", "HEADSETHOOKSWITCH",
                                   "HEADSETVOLUME", "HEADSETGAIN", "SUSPEND", "RESUME", "DEVSPECIFIC", "REINIT",
                                   "CAPSCHANGE", "REMOVED"}))
KOVARO_FAMILY(phoneStatusFlags, bits("PHONESTATUSFLAGS_", {"CONNECTED", "SUSPENDED"}))
KOVARO_FAMILY(stringFormat, numberedFamily("STRINGFORMAT_", {"ASCII", "DBCS", "UNICODE", "BINARY"}))

#undef KOVARO_FAMILY

} // namespace family

} // namespace kovaro::telephony
