/*
 * Prints the instalments of each selected customer, open ones first and then received ones, with a
 * total per customer and a grand total. One query walks the customers, and for each of them up to
 * two inner queries run with the same instalment filters and that customer's code. The customer
 * heading waits for the first instalment, so customers with nothing to show leave no trace on the
 * paper. A single line counter runs through everything and is tested against the page end before
 * rows are printed.
 */
#include "RelatorioTitulosClientes.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

namespace vk::receber {

namespace {

// Cuts or pads to exactly n characters, so "ABC" with 5 becomes "ABC" and two spaces, and the text
// after it always starts at the same place.
QString ajusta(const QString& s, int n) { return s.left(n).leftJustified(n, QLatin1Char(' ')); }

// The instalment conditions both tables share, on the alias.
QString condicoesParcelas(const FiltroTitulosClientes& f, const QString& a, QVariantMap& p)
{
    // Every piece begins with " AND ", so the result must follow an existing WHERE condition. The
    // column names carry the alias a, while the parameter names are the same for both tables; each
    // statement therefore gets its own map.
    QString w;
    if (f.cliente) {
        w += QStringLiteral(" AND ") + a + QStringLiteral(".COD_CLI = :fcli");
        p.insert(QStringLiteral("fcli"), *f.cliente);
    }
    if (f.numeroTitulo) {
        // Matches by the start of the number: "12" finds "12", "120" and "1234".
        w += QStringLiteral(" AND ") + a + QStringLiteral(".NRO_TIT STARTING WITH :ftit");
        p.insert(QStringLiteral("ftit"), *f.numeroTitulo);
    }
    // The period counts only with both ends given, and both days are included.
    if (f.emissaoDe && f.emissaoAte) {
        w += QStringLiteral(" AND ") + a + QStringLiteral(".DATA_EMI >= :fde AND ") + a + QStringLiteral(".DATA_EMI <= :fate");
        p.insert(QStringLiteral("fde"), *f.emissaoDe);
        p.insert(QStringLiteral("fate"), *f.emissaoAte);
    }
    if (f.valorParcela) {
        // Exact match on the instalment's value, not on its balance or the amount paid.
        w += QStringLiteral(" AND ") + a + QStringLiteral(".VLR_PAR = :fval");
        p.insert(QStringLiteral("fval"), *f.valorParcela);
    }
    if (f.empresa) {
        w += QStringLiteral(" AND ") + a + QStringLiteral(".COD_EMP = :femp");
        p.insert(QStringLiteral("femp"), *f.empresa);
    }
    return w;
}

} // namespace

// With a one-letter credito the text is 87 characters long: 5 for the code, 7 for the credito and
// its separators, 40 for the name and 35 for the phone. Code 42 gets three spaces in front; a code
// above five digits is not cut and pushes the rest to the right.
QString cabecalhoCliente(int codigo, const QString& credito, const QString& nome, const QString& fone)
{
    return QString::number(codigo).rightJustified(5, QLatin1Char(' ')) + QStringLiteral(" / ") + credito + QStringLiteral(" / ")
         + ajusta(nome, 40) + ajusta(QStringLiteral("  Telefone: ") + fone, 35);
}

// Customer filters choose whose instalments are read, and instalment filters choose which of them
// are printed. A customer who passes the first but has nothing in the second is skipped.
void imprimeTitulosClientes(TfrmRdp& r, TdtmReceber& receber, const FiltroTitulosClientes& f)
{
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    const auto dinheiro = [&](const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, formato); };
    const auto data = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    const QString titulo = QString::fromUtf8("Títulos de clientes");
    const QString regua(135, QLatin1Char('-'));

    // A fresh snapshot for the report.
    receber.dtmConectBancoMrg(false);
    receber.dtmConectBancoMrg(true);

    // Each map belongs to one statement: pc to the customers, pa to the open instalments and pb to
    // the received ones.
    QVariantMap pc;
    QString sqlClientes = QStringLiteral("SELECT CODIGO, NOME, ENDERECO, CREDITO, FONE1, COD_VEN, ATIVO FROM CLIENTES WHERE CODIGO > 0");
    if (f.codigo) {
        sqlClientes += QStringLiteral(" AND CODIGO = :cod");
        pc.insert(QStringLiteral("cod"), *f.codigo);
    }
    if (!f.credito.isEmpty()) {
        sqlClientes += QStringLiteral(" AND CREDITO = :cred");
        // Only the first character is compared, so a choice such as "A - xyz" is bound as "A".
        pc.insert(QStringLiteral("cred"), f.credito.left(1));
    }
    if (f.vendedor) {
        sqlClientes += QStringLiteral(" AND COD_VEN = :ven");
        pc.insert(QStringLiteral("ven"), *f.vendedor);
    }
    // Tests the same column as f.codigo but under its own parameter name, so with both set a
    // customer must meet both, and two different codes select nobody.
    if (f.cliente) {
        sqlClientes += QStringLiteral(" AND CODIGO = :cli");
        pc.insert(QStringLiteral("cli"), *f.cliente);
    }
    if (!f.ativo.isEmpty()) {
        sqlClientes += QStringLiteral(" AND ATIVO = :atv");
        pc.insert(QStringLiteral("atv"), f.ativo);
    }
    sqlClientes += f.ordemCodigo ? QStringLiteral(" ORDER BY CODIGO") : QStringLiteral(" ORDER BY NOME");
    // The two statements are built once for the whole report. The maps receive the filter values
    // here and the CODIGO of the current customer inside the loop.
    QVariantMap pa, pb;
    const QString sqlAtivos = QStringLiteral("SELECT * FROM CONTASARECEBER C WHERE C.COD_CLI = :CODIGO") + condicoesParcelas(f, QStringLiteral("C"), pa)
                            + QStringLiteral(" ORDER BY C.DATA_EMI");
    const QString sqlBaixados = QStringLiteral("SELECT * FROM CONTASRECEBIDAS P WHERE P.COD_CLI = :CODIGO")
                              + condicoesParcelas(f, QStringLiteral("P"), pb) + QStringLiteral(" ORDER BY P.DATA_EMI");
    // Each set is left out only when the other one alone was asked for; any other situacao prints
    // both.
    const bool imprimeAtivos = f.situacao != FiltroTitulosClientes::Baixadas;
    const bool imprimeBaixados = f.situacao != FiltroTitulosClientes::Ativas;

    r.RDPAbrir(true, 6, 135, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    r.RDPCabecalho(titulo);
    r.RDPAjustaLinha(1, QString::fromUtf8("Título"), E);
    r.RDPAjustaLinha(15, QString::fromUtf8("Emissão"), E);
    r.RDPAjustaLinha(27, QStringLiteral("NP"), E);
    r.RDPAjustaLinha(30, QStringLiteral("Vencimento"), E);
    r.RDPAjustaLinha(41, QStringLiteral("Pagamento"), E);
    r.RDPAjustaLinha(63, QStringLiteral("Valor"), D);
    r.RDPAjustaLinha(75, QStringLiteral("Saldo/pgto"), D);
    r.RDPAjustaLinha(85, QStringLiteral("Creditos"), D);
    r.RDPAjustaLinha(87, QStringLiteral("Situacao"), E);
    r.RDPAjustaLinha(96, QStringLiteral("Obervacoes"), E);
    // The body starts at the line RDPTitulo returns, so linha must be taken from it after every
    // page header.
    int linha = r.RDPTitulo(2, 6, {r.LinhaImpressao, regua});
    // A new page when the lines asked for would pass the page's last body line.
    const auto TestaEnd = [&](int n) {
        if (r.UltimaLinha - n < linha) {
            r.RDPRodape();
            r.RDPCabecalho(titulo);
            linha = r.RDPTitulo(0, 0, {});
        }
    };

    vk::Decimal totalGeral;
    // This query stays open during the inner ones, which share its connection and transaction. The
    // heading reads the name, credito and phone from its current row.
    vk::db::Query clientes(receber.dtbReceberMrg, sqlClientes, pc, &receber.ibtReceberMrg);
    for (clientes.Open(); !clientes.Eof(); clientes.Next()) {
        const int codigo = clientes.FieldByName(QStringLiteral("CODIGO")).AsInteger();
        // Set again for each customer; still true after both sets means that nothing was printed.
        bool cabecalhoPendente = true;
        vk::Decimal totalCliente;
        const auto cabecalho = [&] {
            // Called for every instalment, but only the first call of a customer prints.
            if (!cabecalhoPendente) return;
            cabecalhoPendente = false;
            // The blank line is counted before the page test. If the test starts a new page, linha
            // is set again and the heading begins directly at the top of the body.
            ++linha;
            // The heading, its rule and the first instalment, so a heading does not end a page
            // alone.
            TestaEnd(3);
            r.RDPLinha(linha, 1, false, E, QStringLiteral("Cliente: "));
            r.RDPLinha(linha, 11, false, E,
                       cabecalhoCliente(codigo, clientes.FieldByName(QStringLiteral("CREDITO")).AsString(),
                                        clientes.FieldByName(QStringLiteral("NOME")).AsString(), clientes.FieldByName(QStringLiteral("FONE1")).AsString()));
            ++linha;
            r.RDPLinha(linha++, 1, false, E, QString(50, QLatin1Char('-')));
        };
        if (imprimeAtivos) {
            // insert replaces the code of the previous customer and leaves the filter values in
            // place.
            pa.insert(QStringLiteral("CODIGO"), codigo);
            vk::db::Query q(receber.dtbReceberMrg, sqlAtivos, pa, &receber.ibtReceberMrg);
            for (q.Open(); !q.Eof(); q.Next()) {
                cabecalho();
                const vk::Decimal saldo = q.FieldByName(QStringLiteral("VLR_SALDO")).AsDecimal();
                // Only open balances enter the two totals; received instalments are listed but
                // never added.
                totalCliente += saldo;
                totalGeral += saldo;
                TestaEnd(1);
                r.RDPAjustaLinha(1, q.FieldByName(QStringLiteral("NRO_TIT")).AsString(), E);
                r.RDPAjustaLinha(15, data(q.FieldByName(QStringLiteral("DATA_EMI")).value()), E);
                r.RDPAjustaLinha(27, q.FieldByName(QStringLiteral("NRO_PAR")).AsString(), E);
                r.RDPAjustaLinha(30, data(q.FieldByName(QStringLiteral("DATA_VEN")).value()), E);
                r.RDPAjustaLinha(63, dinheiro(q.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()), D);
                r.RDPAjustaLinha(75, dinheiro(saldo), D);
                r.RDPAjustaLinha(87, QStringLiteral("Ativa"), E);
                r.RDPAjustaLinha(96, q.FieldByName(QStringLiteral("OBS_TIT")).AsString(), E);
                r.RDPPrintAjuste(linha++);
            }
        }
        // Received instalments follow under the same heading; if the customer had no open ones,
        // the heading is printed here.
        if (imprimeBaixados) {
            pb.insert(QStringLiteral("CODIGO"), codigo);
            vk::db::Query q(receber.dtbReceberMrg, sqlBaixados, pb, &receber.ibtReceberMrg);
            for (q.Open(); !q.Eof(); q.Next()) {
                cabecalho();
                TestaEnd(1);
                r.RDPAjustaLinha(1, q.FieldByName(QStringLiteral("NRO_TIT")).AsString(), E);
                r.RDPAjustaLinha(15, data(q.FieldByName(QStringLiteral("DATA_EMI")).value()), E);
                r.RDPAjustaLinha(27, q.FieldByName(QStringLiteral("NRO_PAR")).AsString(), E);
                r.RDPAjustaLinha(30, data(q.FieldByName(QStringLiteral("DATA_VEN")).value()), E);
                r.RDPAjustaLinha(41, data(q.FieldByName(QStringLiteral("DATA_PAG")).value()), E);
                r.RDPAjustaLinha(63, dinheiro(q.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()), D);
                // The column that holds the balance of an open instalment holds the amount paid
                // here.
                r.RDPAjustaLinha(75, dinheiro(q.FieldByName(QStringLiteral("VLR_PAG")).AsDecimal()), D);
                const vk::Decimal credito = q.FieldByName(QStringLiteral("VLR_CRE_UTIL")).AsDecimal();
                // A zero credit leaves the column blank instead of printing 0.
                if (credito > vk::Decimal()) r.RDPAjustaLinha(85, dinheiro(credito), D);
                r.RDPAjustaLinha(87, QStringLiteral("Baixada"), E);
                r.RDPAjustaLinha(96, q.FieldByName(QStringLiteral("OBS_PAG")).AsString(), E);
                r.RDPPrintAjuste(linha++);
            }
        }
        if (cabecalhoPendente) continue; // nothing of this customer in the chosen set
        TestaEnd(1);
        // A customer with only received instalments has a total of zero, so neither the total nor
        // the closing rule is printed.
        if (totalCliente > vk::Decimal()) {
            r.RDPLinha(linha, 50, false, D, QStringLiteral("Total ativo do cliente: "));
            r.RDPLinha(linha++, 75, false, D, dinheiro(totalCliente));
            r.RDPLinha(linha++, 1, false, E, regua);
        }
    }
    // Left out when no open balance was added, as in a report of received instalments only.
    if (totalGeral > vk::Decimal()) {
        TestaEnd(1);
        r.RDPLinha(linha, 50, false, D, QString::fromUtf8("Soma final de títulos ativos: "));
        r.RDPLinha(linha++, 75, false, D, dinheiro(totalGeral));
    }
    r.RDPRodape();
    r.RDPFechar();
}

} // namespace vk::receber
