/*
 * Parses report formulas into a syntax tree and evaluates them against a context that supplies
 * fields and variables. Expression::parse runs a recursive-descent parser, which also lists the
 * tree's aggregate nodes in `m_aggregates`; these pointers refer to nodes owned by `m_root`, so
 * both must change together. Aggregates keep their running state in their nodes: accumulate adds a
 * row, evaluate reads the state and resetAggregates starts over. Arithmetic goes through Number,
 * where sums and products of integers and decimals change to double once they no longer fit.
 * Syntax errors are thrown inside the parser and end as text in `m_error`.
 */
#include "reports/report_expression.h"

#include "foundation/format_mask.h"

#include <cmath>
#include <stdexcept>

namespace kovaro::reports {

using db::DbValue;
using db::Decimal;

// ---------------------------------------------------------------------------------------------
// Numbers: integers and NUMERIC values stay exact as long as they fit; anything else is double.

namespace {

// Working form of an operand; `kind` tells which of `i`, `d` and `f` counts. A default Number is
// the integer 0 and serves below as the zero for comparing, negating and resetting.
struct Number
{
    enum Kind { Integer, Exact, Float } kind = Integer;
    int64_t i = 0;
    Decimal d;
    double f = 0;

    [[nodiscard]] double toDouble() const
    {
        return kind == Integer ? double(i) : kind == Exact ? d.toDouble() : f;
    }
    // Not for Float, whose value is in `f` while `d` is unset. An integer becomes a decimal of
    // scale 0.
    [[nodiscard]] Decimal toDecimal() const { return kind == Integer ? Decimal{i, 0} : d; }
    [[nodiscard]] DbValue toValue() const
    {
        if (kind == Integer)
            return i;
        if (kind == Exact)
            return d;
        return f;
    }
    static Number ofDouble(double v) { return {Float, 0, {}, v}; }
    static Number ofDecimal(const Decimal& v) { return {Exact, 0, v, 0}; }
};

// Null and bool count as numeric, text does not. compareValues uses this to decide whether text is
// compared with the other side as a number.
bool isNumericValue(const DbValue& v)
{
    return std::holds_alternative<int64_t>(v) || std::holds_alternative<double>(v) ||
           std::holds_alternative<Decimal>(v) || std::holds_alternative<bool>(v) ||
           std::holds_alternative<std::monostate>(v);
}

// Never rejects a value: true is 1, null and dates are 0, and text is read as a double, or as 0
// when it is no number.
Number toNumber(const DbValue& v)
{
    if (const auto* i = std::get_if<int64_t>(&v))
        return {Number::Integer, *i, {}, 0};
    if (const auto* d = std::get_if<Decimal>(&v))
        return Number::ofDecimal(*d);
    if (const auto* f = std::get_if<double>(&v))
        return Number::ofDouble(*f);
    if (const auto* b = std::get_if<bool>(&v))
        return {Number::Integer, *b ? 1 : 0, {}, 0};
    if (const auto* s = std::get_if<QString>(&v)) {
        bool ok = false;
        const double x = s->trimmed().toDouble(&ok);
        return Number::ofDouble(ok ? x : 0);
    }
    return {};
}

// Adds, or subtracts `b`. One Float operand makes the result Float, two integers stay Integer, and
// other pairs are brought to the larger scale: 1.5 + 0.25 becomes 150 + 25 at scale 2, so 175
// units or 1.75.
Number add(const Number& a, const Number& b, bool subtract)
{
    if (a.kind == Number::Float || b.kind == Number::Float)
        return Number::ofDouble(subtract ? a.toDouble() - b.toDouble() : a.toDouble() + b.toDouble());
    if (a.kind == Number::Integer && b.kind == Number::Integer) {
        int64_t r = 0;
        // The builtins return true on overflow; the sum is then computed as double at the end.
        if (!(subtract ? __builtin_sub_overflow(a.i, b.i, &r) : __builtin_add_overflow(a.i, b.i, &r)))
            return {Number::Integer, r, {}, 0};
    } else {
        // An overflow while rescaling is swallowed here and also leads to the double result.
        try {
            const Decimal x = a.toDecimal();
            const Decimal y = b.toDecimal();
            const int scale = std::max(x.scale, y.scale);
            const Decimal xs = x.rescaled(scale);
            const Decimal ys = y.rescaled(scale);
            int64_t r = 0;
            if (!(subtract ? __builtin_sub_overflow(xs.units, ys.units, &r)
                           : __builtin_add_overflow(xs.units, ys.units, &r)))
                return Number::ofDecimal({r, scale});
        } catch (const std::overflow_error&) {
        }
    }
    return Number::ofDouble(subtract ? a.toDouble() - b.toDouble() : a.toDouble() + b.toDouble());
}

Number multiply(const Number& a, const Number& b)
{
    if (a.kind != Number::Float && b.kind != Number::Float) {
        const Decimal x = a.toDecimal();
        const Decimal y = b.toDecimal();
        int64_t r = 0;
        // Scales add up: 1.5 * 0.25 is 15 * 25 = 375 units at scale 1 + 2 = 3, so 0.375. A scale
        // above 18 or units beyond 64 bits switch to double.
        if (x.scale + y.scale <= 18 && !__builtin_mul_overflow(x.units, y.units, &r)) {
            if (a.kind == Number::Integer && b.kind == Number::Integer)
                return {Number::Integer, r, {}, 0};
            return Number::ofDecimal({r, x.scale + y.scale});
        }
    }
    return Number::ofDouble(a.toDouble() * b.toDouble());
}

/// -1, 0, 1; exact for integers and NUMERIC values.
int compareNumbers(const Number& a, const Number& b)
{
    // Units can be compared only at equal scale: 1.5 and 1.50 both become 150 at scale 2 and are
    // equal. If rescaling overflows, the pair is compared as doubles.
    if (a.kind != Number::Float && b.kind != Number::Float) {
        try {
            const Decimal x = a.toDecimal();
            const Decimal y = b.toDecimal();
            const int scale = std::max(x.scale, y.scale);
            const int64_t xu = x.rescaled(scale).units;
            const int64_t yu = y.rescaled(scale).units;
            return xu < yu ? -1 : xu > yu ? 1 : 0;
        } catch (const std::overflow_error&) {
        }
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

QDateTime valueDateTime(const DbValue& v)
{
    if (const auto* d = std::get_if<QDate>(&v))
        return QDateTime(*d, QTime(0, 0));
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return *dt;
    // A bare time is put on one fixed day, so that two times compare by the clock.
    if (const auto* t = std::get_if<QTime>(&v))
        return QDateTime(QDate(1899, 12, 30), *t);
    return {};
}

bool isDateLike(const DbValue& v)
{
    return std::holds_alternative<QDate>(v) || std::holds_alternative<QDateTime>(v) ||
           std::holds_alternative<QTime>(v);
}

/// Ordering of two values: text with text, dates with dates, everything else as numbers.
int compareValues(const DbValue& a, const DbValue& b)
{
    const bool aText = std::holds_alternative<QString>(a);
    const bool bText = std::holds_alternative<QString>(b);
    if (aText || bText) {
        // Null beside text is compared through its text form, not as the number 0.
        if ((aText || db::isNull(a)) && (bText || db::isNull(b))) {
            const int c = valueText(a).compare(valueText(b));
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        // Text against a date compares the text forms. Text against a number goes on to the
        // numeric comparison, so '10' is greater than 9, although it would sort before it as text.
        if (!isNumericValue(a) || !isNumericValue(b)) {
            const int c = valueText(a).compare(valueText(b));
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
    }
    if (isDateLike(a) || isDateLike(b)) {
        // Null sorts before a date.
        if (db::isNull(a))
            return db::isNull(b) ? 0 : -1;
        if (db::isNull(b))
            return 1;
        const QDateTime x = valueDateTime(a);
        const QDateTime y = valueDateTime(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return compareNumbers(toNumber(a), toNumber(b));
}

} // namespace

// Decides conditions for IF, AND, OR and NOT. Text is true when it is not empty, so even '0' is
// true; null is false, a number is true unless it is 0, and a date is true.
bool isTrue(const DbValue& value)
{
    if (const auto* b = std::get_if<bool>(&value))
        return *b;
    if (const auto* s = std::get_if<QString>(&value))
        return !s->isEmpty();
    if (db::isNull(value))
        return false;
    if (isNumericValue(value))
        return compareNumbers(toNumber(value), Number()) != 0;
    return true;
}

// Concatenation, STR and text comparisons share this form, which FormatValue produces for an empty
// mask.
QString valueText(const DbValue& value)
{
    return FormatValue(QString(), value);
}

// ---------------------------------------------------------------------------------------------
// Syntax tree

struct Expression::Node
{
    // The kind decides which members count: `literal` for Literal, `ref` for Field, `name` for
    // variables and named operations, `args` for operands. A new node is a Literal without a
    // value.
    enum class Kind { Literal, Field, Variable, Negate, Not, Binary, Call, Aggregate };
    Kind kind = Kind::Literal;
    DbValue literal;
    FieldRef ref;
    QString name; // variable, operator, function or aggregate (upper-cased)
    std::vector<std::unique_ptr<Node>> args;

    // Aggregate state
    Number sum;
    // Non-null inputs so far; for COUNT() without an argument, rows.
    int64_t count = 0;
    // Smallest or largest input so far for MIN and MAX; null until the first one arrives.
    DbValue extreme;
};

namespace {

using Node = Expression::Node;

// Both lists are searched with the upper-cased name, so their entries must be upper case.
const QStringList kVariables = {QStringLiteral("PAGENUMBER"), QStringLiteral("PAGECOUNT"),
                                QStringLiteral("DETAILNO"),   QStringLiteral("DATE"),
                                QStringLiteral("TIME"),       QStringLiteral("NOW")};
const QStringList kAggregates = {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("MIN"),
                                 QStringLiteral("MAX"), QStringLiteral("AVERAGE")};

/// Number of arguments of the functions: {min, max}.
std::pair<int, int> functionArity(const QString& name)
{
    if (name == u"IF")
        return {3, 3};
    if (name == u"COPY")
        return {3, 3};
    if (name == u"FORMATNUMERIC")
        return {2, 2};
    // A function added here also needs its branch in evalCall; without one it would be evaluated
    // as FRAC, the last case there.
    if (name == u"STR" || name == u"UPPER" || name == u"LOWER" || name == u"TRIM" || name == u"ABS" ||
        name == u"INT" || name == u"FRAC")
        return {1, 1};
    // Marks an unknown name; parseName tests for the negative minimum.
    return {-1, -1};
}

// One method per precedence level, from loosest to tightest: OR, AND, NOT, comparison, sum,
// product, sign, primary. Each calls the next tighter one for its operands and leaves `m_pos`
// behind the text it consumed. The parser only refers to its text, which must outlive it.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    std::unique_ptr<Node> parseAll(std::vector<Node*>& aggregates)
    {
        m_aggregates = &aggregates;
        auto node = parseOr();
        skipBlanks();
        // Without this check `1 2` would be accepted and give 1.
        if (m_pos < m_text.size())
            fail(QStringLiteral("Unerwartetes Zeichen '%1'").arg(m_text[m_pos]));
        return node;
    }

private:
    [[noreturn]] void fail(const QString& message) const
    {
        // `m_pos` counts from 0, the message from 1.
        throw std::runtime_error(QStringLiteral("%1 (Position %2)").arg(message).arg(m_pos + 1).toStdString());
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Matches a mere prefix, so callers must try longer tokens first. Blanks stay skipped even
    // without a match.
    bool take(QStringView token)
    {
        skipBlanks();
        if (QStringView(m_text).mid(m_pos).startsWith(token)) {
            m_pos += int(token.size());
            return true;
        }
        return false;
    }

    bool takeWord(QStringView word)
    {
        skipBlanks();
        const int end = m_pos + int(word.size());
        // The word must not run on into a longer name: `NOTIZ.TEXT` is a field, not NOT followed
        // by `IZ.TEXT`.
        if (QStringView(m_text).mid(m_pos).startsWith(word, Qt::CaseInsensitive) &&
            (end >= m_text.size() || !isNameChar(m_text[end]))) {
            m_pos = end;
            return true;
        }
        return false;
    }

    static bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

    static std::unique_ptr<Node> binary(const QString& op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Binary;
        n->name = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<Node> parseOr()
    {
        // Operands are whole AND chains, so `A.X OR A.Y AND A.Z` groups as `A.X OR (A.Y AND A.Z)`.
        auto left = parseAnd();
        while (takeWord(u"OR"))
            left = binary(QStringLiteral("OR"), std::move(left), parseAnd());
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (takeWord(u"AND"))
            left = binary(QStringLiteral("AND"), std::move(left), parseNot());
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (takeWord(u"NOT")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            // The operand is a whole comparison: `NOT A.X = 1` means `NOT (A.X = 1)`.
            n->args.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseAdditive();
        // The two-character operators must come first, or `<` would match the start of `<=` and
        // leave the `=` behind.
        static const char16_t* const ops[] = {u"<>", u"<=", u">=", u"=", u"<", u">"};
        for (const char16_t* op : ops) {
            // Takes one comparison and returns. `1 < 2 < 3` is therefore no chain; parseAll
            // reports the second `<`.
            if (take(op))
                return binary(QString::fromUtf16(op), std::move(left), parseAdditive());
        }
        return left;
    }

    std::unique_ptr<Node> parseAdditive()
    {
        // The loop groups from the left: 10 - 3 - 2 is (10 - 3) - 2 = 5.
        auto left = parseTerm();
        for (;;) {
            if (take(u"+"))
                left = binary(QStringLiteral("+"), std::move(left), parseTerm());
            else if (take(u"-"))
                left = binary(QStringLiteral("-"), std::move(left), parseTerm());
            else
                return left;
        }
    }

    std::unique_ptr<Node> parseTerm()
    {
        auto left = parseUnary();
        for (;;) {
            if (take(u"*"))
                left = binary(QStringLiteral("*"), std::move(left), parseUnary());
            else if (take(u"/"))
                left = binary(QStringLiteral("/"), std::move(left), parseUnary());
            else
                return left;
        }
    }

    std::unique_ptr<Node> parseUnary()
    {
        if (take(u"-")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Negate;
            // The recursion accepts repeated signs, and since parseTerm takes its operands from
            // here, `2 * -3` needs no parentheses.
            n->args.push_back(parseUnary());
            return n;
        }
        // Adds no node, so +'abc' stays text, whereas a minus converts its operand to a number.
        if (take(u"+"))
            return parseUnary();
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            fail(QStringLiteral("Ausdruck unvollständig"));
        const QChar c = m_text[m_pos];
        if (c == u'(') {
            ++m_pos;
            auto inner = parseOr();
            if (!take(u")"))
                fail(QStringLiteral("')' fehlt"));
            return inner;
        }
        if (c == u'\'')
            return parseString();
        // A leading dot starts a number only before a digit, as in `.5`.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit()))
            return parseNumber();
        if (isNameStart(c))
            return parseName();
        fail(QStringLiteral("Unerwartetes Zeichen '%1'").arg(c));
    }

    std::unique_ptr<Node> parseString()
    {
        ++m_pos; // opening quote
        QString s;
        for (;;) {
            if (m_pos >= m_text.size())
                fail(QStringLiteral("Text ohne schließendes Hochkomma"));
            const QChar c = m_text[m_pos++];
            if (c == u'\'') {
                // A doubled quote stands for one quote in the text: 'it''s' gives it's. A single
                // one ends the text.
                if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
                    s += u'\'';
                    ++m_pos;
                    continue;
                }
                break;
            }
            s += c;
        }
        auto n = std::make_unique<Node>();
        n->literal = s;
        return n;
    }

    std::unique_ptr<Node> parseNumber()
    {
        const int start = m_pos;
        // Takes digits and dots greedily, so `1.2.3` reaches Decimal::fromString in one piece, and
        // that call decides whether it is a number.
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
            ++m_pos;
        const QString t = m_text.mid(start, m_pos - start);
        auto n = std::make_unique<Node>();
        try {
            const Decimal d = Decimal::fromString(t);
            // Literals without decimals are stored as integers, so 2 * 3 stays an Integer.
            if (d.scale == 0)
                n->literal = d.units;
            else
                n->literal = d;
        } catch (const std::exception&) {
            fail(QStringLiteral("Ungültige Zahl '%1'").arg(t));
        }
        return n;
    }

    QString readName()
    {
        const int start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // Tries the meanings of a name in a fixed order: dataset field, TRUE or FALSE, variable,
    // aggregate, function. What fits none of them is an error.
    std::unique_ptr<Node> parseName()
    {
        const QString first = readName();
        auto n = std::make_unique<Node>();
        // The dot must follow directly, without a blank. Dataset and field keep their spelling,
        // while the names handled below are upper-cased.
        if (m_pos < m_text.size() && m_text[m_pos] == u'.') {
            ++m_pos;
            if (m_pos >= m_text.size() || !isNameStart(m_text[m_pos]))
                fail(QStringLiteral("Feldname fehlt nach '%1.'").arg(first));
            n->kind = Node::Kind::Field;
            n->ref.dataset = first;
            n->ref.field = readName();
            return n;
        }
        const QString upper = first.toUpper();
        if (upper == u"TRUE" || upper == u"FALSE") {
            n->literal = upper == u"TRUE";
            return n;
        }
        std::vector<std::unique_ptr<Node>> args;
        bool called = false;
        if (take(u"(")) {
            called = true;
            if (!take(u")")) {
                do
                    args.push_back(parseOr());
                while (take(u","));
                if (!take(u")"))
                    fail(QStringLiteral("')' fehlt"));
            }
        }
        // `PAGENUMBER` and `PAGENUMBER()` both pass. With arguments the name falls through and is
        // reported as unknown.
        if (kVariables.contains(upper) && args.empty()) {
            n->kind = Node::Kind::Variable;
            n->name = upper;
            return n;
        }
        if (kAggregates.contains(upper)) {
            // `called` tells `COUNT()` from a bare `COUNT`: both have no arguments, but only the
            // first is valid.
            if (!called || args.size() > 1 || (args.empty() && upper != u"COUNT"))
                fail(QStringLiteral("%1 erwartet ein Argument").arg(upper));
            n->kind = Node::Kind::Aggregate;
            n->name = upper;
            n->args = std::move(args);
            // Arguments are parsed first, so an inner aggregate is listed before the outer one and
            // accumulate updates it first. The node lives on the heap, so the pointer stays valid
            // when `n` is moved into the tree.
            m_aggregates->push_back(n.get());
            return n;
        }
        const auto [minArgs, maxArgs] = functionArity(upper);
        if (minArgs < 0)
            fail(QStringLiteral("Unbekannter Name '%1'").arg(first));
        if (int(args.size()) < minArgs || int(args.size()) > maxArgs)
            fail(QStringLiteral("Falsche Anzahl von Argumenten für %1").arg(upper));
        n->kind = Node::Kind::Call;
        n->name = upper;
        n->args = std::move(args);
        return n;
    }

    const QString& m_text;
    int m_pos = 0;
    std::vector<Node*>* m_aggregates = nullptr;
};

DbValue evalNode(const Node& n, const ExpressionContext& ctx);

DbValue evalBinary(const Node& n, const ExpressionContext& ctx)
{
    const QString& op = n.name;
    // AND and OR come before the operands are evaluated, so the right side is skipped once the
    // left one decides.
    if (op == u"AND")
        return isTrue(evalNode(*n.args[0], ctx)) && isTrue(evalNode(*n.args[1], ctx));
    if (op == u"OR")
        return isTrue(evalNode(*n.args[0], ctx)) || isTrue(evalNode(*n.args[1], ctx));
    const DbValue a = evalNode(*n.args[0], ctx);
    const DbValue b = evalNode(*n.args[1], ctx);
    // The first character identifies the arithmetic operators; comparisons take the default and
    // are told apart below.
    switch (op[0].unicode()) {
    case '+':
        // Text on either side turns + into concatenation: '1' + 2 gives the text 12, while '1' * 2
        // gives the number 2.
        if (std::holds_alternative<QString>(a) || std::holds_alternative<QString>(b))
            return valueText(a) + valueText(b);
        return add(toNumber(a), toNumber(b), false).toValue();
    case '-':
        return add(toNumber(a), toNumber(b), true).toValue();
    case '*':
        return multiply(toNumber(a), toNumber(b)).toValue();
    case '/': {
        const Number y = toNumber(b);
        // A divisor of 0, which includes null and text that is no number, gives an empty value.
        // Otherwise the quotient is a double even for integers: 7 / 2 is 3.5.
        if (compareNumbers(y, Number()) == 0)
            return {};
        return toNumber(a).toDouble() / y.toDouble();
    }
    default:
        break;
    }
    const int c = compareValues(a, b);
    if (op == u"=")
        return c == 0;
    if (op == u"<>")
        return c != 0;
    if (op == u"<")
        return c < 0;
    if (op == u">")
        return c > 0;
    if (op == u"<=")
        return c <= 0;
    // Only `>=` is left of the operators the parser produces.
    return c >= 0;
}

DbValue evalCall(const Node& n, const ExpressionContext& ctx)
{
    const QString& f = n.name;
    // Evaluates only the chosen branch, so IF can keep a calculation from running.
    if (f == u"IF")
        return isTrue(evalNode(*n.args[0], ctx)) ? evalNode(*n.args[1], ctx) : evalNode(*n.args[2], ctx);
    const DbValue a = evalNode(*n.args[0], ctx);
    if (f == u"STR")
        return valueText(a);
    if (f == u"UPPER")
        return valueText(a).toUpper();
    if (f == u"LOWER")
        return valueText(a).toLower();
    if (f == u"TRIM")
        return valueText(a).trimmed();
    if (f == u"COPY") {
        const QString s = valueText(a);
        const int from = int(toNumber(evalNode(*n.args[1], ctx)).toDouble());
        const int count = int(toNumber(evalNode(*n.args[2], ctx)).toDouble());
        // Positions count from 1: COPY('Miete', 2, 3) takes mid(1, 3), which is 'iet'. A start
        // below 1 gives empty text and is not moved to the beginning.
        if (from < 1 || count <= 0)
            return QString();
        return s.mid(from - 1, count);
    }
    // The mask is the first argument, the value the second.
    if (f == u"FORMATNUMERIC")
        return FormatValue(valueText(a), evalNode(*n.args[1], ctx));
    const Number x = toNumber(a);
    // Subtracting from the integer 0 keeps integers and decimals exact as long as they fit.
    if (f == u"ABS")
        return compareNumbers(x, Number()) < 0 ? add(Number(), x, true).toValue() : x.toValue();
    // Cuts towards zero, as FRAC does below: -2.75 gives INT -2 and FRAC -0.75.
    if (f == u"INT")
        return static_cast<int64_t>(std::trunc(x.toDouble()));
    // FRAC
    const double v = x.toDouble();
    return v - std::trunc(v);
}

// Reads the state that accumulate built and does not evaluate the argument. Before the first row
// SUM and COUNT give 0, the others an empty value.
DbValue evalAggregate(const Node& n)
{
    if (n.name == u"SUM")
        return n.sum.toValue();
    if (n.name == u"COUNT")
        return n.count;
    if (n.name == u"AVERAGE")
        return n.count > 0 ? DbValue(n.sum.toDouble() / double(n.count)) : DbValue();
    return n.extreme;
}

DbValue evalNode(const Node& n, const ExpressionContext& ctx)
{
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.literal;
    case Node::Kind::Field:
        return ctx.fieldValue(n.ref);
    case Node::Kind::Variable:
        return ctx.variable(n.name);
    case Node::Kind::Negate:
        // Negation is 0 minus the value, so null gives 0 here, not null.
        return add(Number(), toNumber(evalNode(*n.args[0], ctx)), true).toValue();
    case Node::Kind::Not:
        return !isTrue(evalNode(*n.args[0], ctx));
    case Node::Kind::Binary:
        return evalBinary(n, ctx);
    case Node::Kind::Call:
        return evalCall(n, ctx);
    case Node::Kind::Aggregate:
        return evalAggregate(n);
    }
    return {};
}

// Also searches the arguments of aggregates. Variable nodes hold upper-case names, so `name` must
// be upper case.
bool nodeUsesVariable(const Node& n, const QString& name)
{
    if (n.kind == Node::Kind::Variable && n.name == name)
        return true;
    for (const auto& a : n.args)
        if (nodeUsesVariable(*a, name))
            return true;
    return false;
}

// Collects in the order of the formula, including fields inside aggregates; a field used twice
// appears twice.
void collectFieldReferences(const Node& n, std::vector<FieldRef>& out)
{
    if (n.kind == Node::Kind::Field)
        out.push_back(FieldRef{n.ref.dataset, n.ref.field});
    for (const auto& a : n.args)
        collectFieldReferences(*a, out);
}

} // namespace

// Default for contexts that do not override it: variables have an empty value.
DbValue ExpressionContext::variable(const QString&) const
{
    return {};
}

// Defined here because destroying or moving the tree needs the complete Node, which this source
// file defines.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse(const QString& text)
{
    Expression e;
    // Stored before parsing, because the parser refers to this copy.
    e.m_text = text;
    // A blank formula is valid: its root is a Literal without a value, and no error is set.
    if (text.trimmed().isEmpty()) {
        e.m_root = std::make_unique<Node>();
        return e;
    }
    try {
        e.m_root = Parser(e.m_text).parseAll(e.m_aggregates);
    } catch (const std::runtime_error& error) {
        e.m_error = QString::fromStdString(error.what());
        // Unwinding has already destroyed the nodes listed so far. The list must be emptied, or
        // accumulate would follow dangling pointers.
        e.m_root.reset();
        e.m_aggregates.clear();
    }
    return e;
}

// Leaves the aggregates unchanged, so it can be repeated between rows. After a failed parse there
// is no root and the value is empty.
DbValue Expression::evaluate(const ExpressionContext& context) const
{
    return m_root ? evalNode(*m_root, context) : DbValue();
}

// Call it once for each row that should count, while the context stands on that row.
void Expression::accumulate(const ExpressionContext& context)
{
    for (Node* a : m_aggregates) {
        if (a->args.empty()) { // COUNT()
            ++a->count;
            continue;
        }
        const DbValue v = evalNode(*a->args[0], context);
        // Null inputs change neither sum nor count: 10, null and 20 give an AVERAGE of 30 / 2 =
        // 15.
        if (db::isNull(v))
            continue;
        ++a->count;
        if (a->name == u"SUM" || a->name == u"AVERAGE") {
            // Starts from the integer 0, so a sum of decimals stays exact until a double joins in
            // or it overflows; from then on it remains a double.
            a->sum = add(a->sum, toNumber(v), false);
        } else if (a->name == u"MIN" || a->name == u"MAX") {
            const bool isMin = a->name == u"MIN";
            // The null test lets the first input in. Strict comparison keeps the earlier of two
            // equal values.
            if (db::isNull(a->extreme) || (isMin ? compareValues(v, a->extreme) < 0 : compareValues(v, a->extreme) > 0))
                a->extreme = v;
        }
    }
}

// Clears all three state members whatever the aggregate's name; the tree itself stays, so the next
// group can accumulate at once.
void Expression::resetAggregates()
{
    for (Node* a : m_aggregates) {
        a->sum = Number();
        a->count = 0;
        a->extreme = DbValue();
    }
}

bool Expression::usesVariable(const QString& name) const
{
    // The caller may use any case; the tree holds upper-case names.
    return m_root && nodeUsesVariable(*m_root, name.toUpper());
}

std::vector<FieldRef> Expression::fieldReferences() const
{
    std::vector<FieldRef> refs;
    if (m_root)
        collectFieldReferences(*m_root, refs);
    return refs;
}

} // namespace kovaro::reports
