/*
 * Prints employee rows already fetched by the caller through the text report object, either as a
 * compact list or as one labelled card per employee. Both entry points open the report, print the
 * page title, write the rows, then close the last page and the report, in that order. A small
 * helper struct shared by both holds the current line number, which each print advances, and
 * starts a new titled page when too little room is left. Column values pass through formatters
 * that turn a missing value into blank text or, for amounts, into zero.
 */
#include "RelatorioFuncionarios.h"

#include <core/frmRdp.h>
#include <platform/db/Decimal.h>

#include <QRegularExpression>

namespace vk::os {

namespace {

// Alignment codes handed to the report: with E the text starts at the given column, with D it ends
// there.
const QString kE = QStringLiteral("E");
const QString kD = QStringLiteral("D");

QString texto(const QVariantMap& l, const char* c)
{
    // A column absent from the row gives an empty string, just like a null one, so a misspelt
    // column name prints blank instead of failing.
    return l.value(QLatin1String(c)).toString().trimmed();
}

QString data(const QVariantMap& l, const char* c)
{
    // A null or unreadable date becomes an empty string, which callers test with isEmpty() to
    // decide whether to print the item at all.
    const QDate d = l.value(QLatin1String(c)).toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Cut or padded to a width (AjustaLargura).
QString largura(const QString& t, int n)
{
    return t.left(n).leftJustified(n, QLatin1Char(' '));
}

QString valor(const QVariantMap& l, const char* c)
{
    // A null or unconvertible amount counts as zero and prints 0,00. Rounding comes before the
    // sign test below, so -0.004 prints as 0,00 without a minus.
    const vk::Decimal v = decimalOf(l.value(QLatin1String(c))).value_or(vk::Decimal()).round(2, vk::Rounding::HalfAwayFromZero);
    // "#,##0.00" with the program's separators: 1.234,56
    QString inteiro = v.abs().toString();
    // The text is split at the decimal point, and the fraction is later padded to two digits
    // because it may come out shorter or be absent: 1234.5 gives "1234" and "5", then 1.234,50.
    const qsizetype ponto = inteiro.indexOf(QLatin1Char('.'));
    const QString fracao = ponto >= 0 ? inteiro.mid(ponto + 1) : QStringLiteral("00");
    inteiro = ponto >= 0 ? inteiro.left(ponto) : inteiro;
    // Works from the right so that an inserted dot does not shift the positions still to come:
    // 1234567 gets a dot at 4, then at 1, giving 1.234.567. Grouping runs on the absolute value,
    // so a minus sign is never counted as a digit.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (v < vk::Decimal() ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + fracao.leftJustified(2, QLatin1Char('0')).left(2);
}

// Filled by position as {r, linha, ficha}, so the order of these three members matters. The report
// is held by reference and must outlive the struct.
struct Relatorio {
    TfrmRdp& r;
    int linha = 6;
    bool ficha = false;
    // As wide as the 135 passed to RDPAbrir by both functions; change them together.
    QString regua() const { return QString(135, QLatin1Char('-')); }
    void titulo()
    {
        if (ficha) {
            r.RDPCabecalho_U(r.NumeroPagina() <= 1 ? QString::fromUtf8("Ficha do funcionário") : QString::fromUtf8("Ficha do Funcionário"));
            linha = 6;
            return;
        }
        r.RDPCabecalho_U(QString::fromUtf8("Relatório de funcionários"));
        linha = 6;
        r.RDPAjustaLinha(1, QString::fromUtf8("Código"), kE);
        r.RDPAjustaLinha(7, QStringLiteral("Nome"), kE);
        r.RDPAjustaLinha(45, QStringLiteral("Endereco"), kE);
        r.RDPAjustaLinha(75, QStringLiteral("Bairro"), kE);
        r.RDPAjustaLinha(95, QStringLiteral("Cep"), kE);
        r.RDPAjustaLinha(107, QStringLiteral("Cidade"), kE);
        r.RDPPrintAjuste(linha++);
        // These columns are repeated as literals in imprimeListaFuncionarios; a heading moved here
        // must be moved there too.
        const std::pair<int, const char*> l2[] = {{5, "Telefones"}, {22, "CPF"}, {39, "RG"}, {56, "Admissão."}, {73, "Exame admis."},
                                                  {90, "Exame demis."}, {107, "Avaliação med."}, {124, "Próxima aval."}};
        for (const auto& [c, t] : l2) r.RDPAjustaLinha(c, QString::fromUtf8(t), kE);
        r.RDPPrintAjuste(linha++);
        const std::pair<int, const char*> l3[] = {{1, "Nacimento"}, {15, "Banco"}, {30, "Agencia"}, {40, "Conta"}, {55, "Cargo"},
                                                  {75, "Grau"}, {90, "Formação"}, {105, "Est.civil"}, {115, "Conjuge"}};
        for (const auto& [c, t] : l3) r.RDPAjustaLinha(c, QString::fromUtf8(t), kE);
        r.RDPPrintAjuste(linha++);
        r.RDPLinha(linha++, 1, false, kE, regua());
    }
    // A new page when the next n lines do not fit above line 63.
    void TestaEnd(int n)
    {
        if (linha > 63 - n) {
            r.RDPRodape(); // the closing rule; the next print starts the new page
            titulo();
        }
    }
    // The parameter valor hides the formatting function of the same name here, so amounts must
    // arrive already formatted.
    void item(const QString& rotulo, const QString& valor) { r.RDPLinha(linha++, 1, false, kE, rotulo + valor); }
    // Two or three items on one line: (column, text) pairs.
    void itens(const QList<std::pair<int, QString>>& partes)
    {
        // The parts are only placed on the pending line; RDPPrintAjuste then prints them together,
        // and the line number advances once.
        for (const auto& [c, t] : partes) r.RDPAjustaLinha(c, t, kE);
        r.RDPPrintAjuste(linha++);
    }
};

} // namespace

void imprimeListaFuncionarios(TfrmRdp& r, const QList<QVariantMap>& rows, const QDate& hoje)
{
    r.RDPAbrir(true, 6, 135, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Relatorio rel{r};
    // The first title is printed explicitly, because TestaEnd prints one only on a page break.
    // With no rows the report still shows its headings.
    rel.titulo();
    for (const QVariantMap& f : rows) {
        rel.TestaEnd(3);
        // The code ends at column 5: a right-aligned code ending at column 1 would leave the page.
        r.RDPAjustaLinha(5, texto(f, "COD_MEC"), kD);
        r.RDPAjustaLinha(7, texto(f, "NOM_MEC"), kE);
        r.RDPAjustaLinha(45, texto(f, "END_FUN"), kE);
        r.RDPAjustaLinha(75, texto(f, "BAI_FUN"), kE);
        r.RDPAjustaLinha(95, texto(f, "CEP_FUN"), kE);
        r.RDPAjustaLinha(107, texto(f, "CID_FUN") + QLatin1Char(' ') + texto(f, "UF_FUN"), kE);
        r.RDPPrintAjuste(rel.linha++);
        r.RDPAjustaLinha(5, texto(f, "FONE1_FUN") + QLatin1Char(' ') + texto(f, "CEL_FUN"), kE);
        r.RDPAjustaLinha(22, texto(f, "CPF_FUN"), kE);
        r.RDPAjustaLinha(39, texto(f, "RG_FUN"), kE);
        const std::pair<int, const char*> datas[] = {{56, "DATA_ADM"}, {73, "EXAME_ADN"}, {90, "EXAME_DEM"}, {107, "AVAL_MED"}, {124, "PROX_AVAL"}};
        for (const auto& [c, col] : datas) r.RDPAjustaLinha(c, data(f, col), kE);
        r.RDPPrintAjuste(rel.linha++);
        if (!data(f, "DATA_NASC").isEmpty()) r.RDPAjustaLinha(1, data(f, "DATA_NASC"), kE);
        // Cut to 15 so that a long bank name fills columns 15 to 29 and stops before the agency at
        // 30.
        r.RDPAjustaLinha(15, largura(texto(f, "BANCO"), 15), kE);
        r.RDPAjustaLinha(30, largura(texto(f, "AGENCIA"), 10), kE);
        r.RDPAjustaLinha(40, largura(texto(f, "CONTA"), 10), kE);
        r.RDPAjustaLinha(55, largura(texto(f, "CARGO"), 15), kE);
        r.RDPAjustaLinha(75, largura(texto(f, "GRAU"), 10), kE);
        r.RDPAjustaLinha(90, largura(texto(f, "FORMACAO"), 15), kE);
        r.RDPAjustaLinha(105, largura(texto(f, "ESTADO_CIVIL"), 15), kE);
        r.RDPAjustaLinha(115, texto(f, "CONJUGE"), kE);
        r.RDPPrintAjuste(rel.linha++);
        r.RDPLinha(rel.linha++, 1, false, kE, rel.regua());
    }
    r.RDPRodape();
    r.RDPFechar();
}

void imprimeFichasFuncionarios(TfrmRdp& r, const QList<QVariantMap>& rows, const QDate& hoje)
{
    r.RDPAbrir(true, 6, 135, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The true selects card mode, so every title, including those printed by TestaEnd, is the card
    // one.
    Relatorio rel{r, 6, true};
    rel.titulo();
    for (const QVariantMap& f : rows) {
        rel.TestaEnd(13);
        ++rel.linha;
        rel.item(QString::fromUtf8("Código do funcionário:  "), texto(f, "COD_MEC"));
        rel.item(QString::fromUtf8("  Nome do funcionário:   "), texto(f, "NOM_MEC"));
        rel.item(QString::fromUtf8("             Endereço:  "), texto(f, "END_FUN"));
        rel.item(QString::fromUtf8("               Bairro:  "), texto(f, "BAI_FUN"));
        rel.item(QString::fromUtf8("               Cidade:  "), texto(f, "CID_FUN") + QStringLiteral(" Estado: ") + texto(f, "UF_FUN") +
                                                                     QStringLiteral("    Cep:  ") + texto(f, "CEP_FUN"));
        rel.item(QString::fromUtf8("            Telefones:  "), texto(f, "FONE1_FUN") + QStringLiteral("  ") + texto(f, "FONE2_FUN"));
        rel.item(QString::fromUtf8("              Celular:  "), texto(f, "CEL_FUN"));
        rel.itens({{1, QString::fromUtf8("                  CPF:  ") + texto(f, "CPF_FUN")},
                   {45, QString::fromUtf8("                     RG:  ") + texto(f, "RG_FUN")}});
        rel.itens({{1, QString::fromUtf8("             Comissão:  ") + valor(f, "COM_MEC")},
                   {45, QString::fromUtf8("                Salário:  ") + valor(f, "SAL_FUN")}});
        rel.itens({{1, QString::fromUtf8("                Banco:  ") + texto(f, "BANCO")},
                   {45, QString::fromUtf8("                Agencia:  ") + texto(f, "AGENCIA")},
                   {80, QString::fromUtf8("                 conta:  ") + texto(f, "CONTA")}});
        rel.itens({{1, QString::fromUtf8("                cargo:  ") + texto(f, "CARGO")},
                   {45, QString::fromUtf8("      Grau de instrução:  ") + texto(f, "GRAU")},
                   {80, QString::fromUtf8("              Formação:  ") + texto(f, "FORMACAO")}});
        rel.itens({{1, QString::fromUtf8("         Estado civil:  ") + texto(f, "ESTADO_CIVIL")},
                   {45, QString::fromUtf8("                Cônjuge:  ") + texto(f, "CONJUGE")}});
        // Dates only when set: a pair line keeps whichever of its two is set.
        auto pares = [&](const char* r1, const char* c1, const char* r2, const char* c2) {
            // An unset date leaves its half out, and with both unset no line is used, so what
            // follows moves up. The second date stays at column 45 even when it stands alone.
            QList<std::pair<int, QString>> p;
            if (!data(f, c1).isEmpty()) p << std::pair{1, QString::fromUtf8(r1) + data(f, c1)};
            if (!data(f, c2).isEmpty()) p << std::pair{45, QString::fromUtf8(r2) + data(f, c2)};
            if (!p.isEmpty()) rel.itens(p);
        };
        pares("        Data admissão:  ", "DATA_ADM", "      Exame admissional:  ", "EXAME_ADN");
        pares("     Avaliação médica:  ", "AVAL_MED", "      Próxima avaliação:  ", "PROX_AVAL");
        pares("    Exame demissional:  ", "EXAME_DEM", "               Rescisão:  ", "DATA_RESC");
        if (!data(f, "DATA_NASC").isEmpty()) rel.item(QString::fromUtf8("      Data Nascimento:  "), data(f, "DATA_NASC"));
        rel.item(QString::fromUtf8("Observações:"), QString());
        // Read without texto(), so leading spaces in the notes are kept.
        const QString obs = f.value(QStringLiteral("OBS_GERAL")).toString();
        // Splitting an empty string would still yield one empty piece and print a blank line,
        // hence the test. In the pattern \r\n comes first so that a Windows line end counts as one
        // break, not two; blank lines inside the notes are kept.
        if (!obs.isEmpty())
            for (const QString& l : obs.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
                // Notes have no fixed length, so room is checked line by line and a long text
                // continues on a new page under the card title.
                rel.TestaEnd(1);
                rel.item(QString(), l);
            }
        ++rel.linha;
        r.RDPLinha(rel.linha++, 1, false, kE, rel.regua());
    }
    // Closes the last page, which TestaEnd does only for the pages before it, and so has to come
    // before RDPFechar.
    r.RDPRodape();
    r.RDPFechar();
}

} // namespace vk::os
