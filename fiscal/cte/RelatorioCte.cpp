/*
 * Turns the report filters into SQL, reads the rows and lays them out in fixed columns on the text
 * report, with a matching sheet row where a sheet is wanted. imprimeRelatorioCte opens the report,
 * prints the first heading, runs the one method that belongs to the model and closes the last
 * page. The query builders return the SQL lines and fill the bound values together, and consulta
 * reads the whole result before printing starts. Inside Relatorio the methods share the page line
 * and the text buffer: fields are placed with poe, sent with imprime, and TestaEnd is called
 * before a block to start a new page when needed.
 */
#include "RelatorioCte.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/Decimal.h>
#include <platform/db/Query.h>

#include <QHash>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace vk::cte {

using vk::Decimal;

namespace {

const QString kE = QStringLiteral("E");
const QString kD = QStringLiteral("D");
// This letter and the next describe a sheet cell and follow its value in the row; the two above
// align text on the printed line.
const QString kA = QStringLiteral("A");
const QString kN = QStringLiteral("N");

// One row of a report query: its values by position, the columns' names shared by every row
// (a map per row would cost more than the read itself).
struct LinhaRel {
    // Not owned: it points into the table held by the Consulta the row came from, so a row must
    // not outlive every copy of that Consulta.
    const QHash<QByteArray, int>* colunas = nullptr;
    QVector<QVariant> valores;
    // Names must be given in upper case, as consulta stores them. A column the query didn't bring
    // yields a null value instead of an error, which the helpers below read as zero or empty text.
    const QVariant& value(QLatin1String nome) const
    {
        static const QVariant nulo;
        const int i = colunas ? colunas->value(QByteArray::fromRawData(nome.data(), nome.size()), -1) : -1;
        return i < 0 ? nulo : valores.at(i);
    }
    bool isEmpty() const { return valores.isEmpty(); }
};

struct Consulta {
    // Shared, so copying or moving a Consulta leaves the table at the same address and the
    // pointers in its rows stay valid.
    std::shared_ptr<QHash<QByteArray, int>> colunas = std::make_shared<QHash<QByteArray, int>>();
    QList<LinhaRel> linhas;
};

// These helpers are templates because they serve both LinhaRel and the QVariantMap rows of the
// receivables module. A value that is null or not a number counts as zero.
template <class L> Decimal dec(const L& l, const char* c) { return decimalOf(l.value(QLatin1String(c))).value_or(Decimal()); }

template <class L> QString texto(const L& l, const char* c) { return l.value(QLatin1String(c)).toString().trimmed(); }

template <class L> int inteiro(const L& l, const char* c) { return l.value(QLatin1String(c)).toInt(); }

// dd/MM/yyyy without parsing a format for every line.
template <class L> QString data(const L& l, const char* c)
{
    const QDate d = l.value(QLatin1String(c)).toDate();
    // A null or invalid date prints as nothing, leaving its column blank.
    if (!d.isValid()) return QString();
    char b[16];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    return QString::fromLatin1(b);
}

// "#0.00" with the program's decimal comma: 1234,50
QString valor(const Decimal& d)
{
    // The rounded text may lack trailing zeros, so they are added before the point becomes a
    // comma: "1234.5" has two characters from the point on, gets one zero and ends as "1234,50",
    // while "7" becomes "7,00".
    QString t = d.round(2).toString();
    if (!t.contains(QLatin1Char('.'))) t += QStringLiteral(".00");
    while (t.size() - t.indexOf(QLatin1Char('.')) < 3) t += QLatin1Char('0');
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// "#,##0.00": 1.234,50
QString valorMilhar(const Decimal& d)
{
    // The sign is taken off first because the loop counts characters: with it, -123 would come out
    // as "-.123,00". For 1234567,80 the comma is at 7, so points go in at 4 and 1, giving
    // 1.234.567,80. Stopping at 0 avoids a leading point.
    QString t = valor(d.abs());
    for (qsizetype i = t.indexOf(QLatin1Char(',')) - 3; i > 0; i -= 3) t.insert(i, QLatin1Char('.'));
    return (d < Decimal() ? QStringLiteral("-") : QString()) + t;
}

// A number as the sheet reads it: "1234.50".
QString numero(const Decimal& v) { return v.round(2).toString(); }

// The SQL lines are joined with line breaks, so the slots the builders leave unused become blank
// lines. The rows are copied out and the query closed before returning, which leaves the caller
// free to run others while it prints.
Consulta consulta(vk::db::Database& db, vk::db::Transaction& tx, const QStringList& linhas, const QVariantMap& p)
{
    vk::db::Query q(db, linhas.join(QLatin1Char('\n')), p, &tx);
    Consulta c;
    q.Open();
    const int n = q.FieldCount();
    // The first of two equal names (c.* before the joins) is the one read.
    for (int i = n - 1; i >= 0; --i) c.colunas->insert(q.Fields(i).name().toUpper().toLatin1(), i);
    for (; !q.Eof(); q.Next()) {
        LinhaRel l{c.colunas.get(), QVector<QVariant>(n)};
        for (int i = 0; i < n; ++i) l.valores[i] = q.Fields(i).value();
        c.linhas << l;
    }
    q.Close();
    return c;
}

QString lista(int v, std::initializer_list<const char*> itens)
{
    // A code outside the list prints nothing, so a new code needs its text added at its own
    // position.
    if (v < 0 || v >= int(itens.size())) return QString();
    return QString::fromUtf8(*(itens.begin() + v));
}

// The first five members are filled in this order by imprimeRelatorioCte, so moving one breaks
// that initialisation. Four of them are references, and the object must not outlive what they
// refer to.
struct Relatorio {
    TfrmRdp& r;
    const Contexto& ctx;
    ModeloRelatorioCte modelo;
    const FiltrosRelatorioCte& f;
    const LinhaPlanilhaCte& planilha;
    // The next page line to print, which titulo sets back to 6 on each new page.
    int linha = 6;
    // Stays set across pages, since titulo runs again on each page but the sheet needs its heading
    // row once.
    bool cabecalhoPlanilha = false;
    // Names already looked up, by customer code. An empty name is kept too, so an inactive
    // customer that recurs costs one query and not one per line.
    QHash<int, QString> clientes;

    // Widths in characters. The widest rows end at column 160, and a 44-character key starting at
    // column 50 ends at 93, within the 95 of the cancelled model.
    int largura() const { return modelo == ModeloRelatorioCte::Cancelados ? 95 : 160; }
    QString regua(int n = 0) const { return QString(n ? n : largura(), QLatin1Char('-')); }
    // The line is composed here, field by field ("E" from the column, "D" ending at it, a later
    // field over an earlier one), and handed to the text report whole: one buffer per line.
    QString buffer;
    void poe(int coluna, const QString& t, const QString& alinhamento)
    {
        if (buffer.isEmpty()) buffer = QString(largura(), QLatin1Char(' '));
        // Columns count from 1 and the buffer from 0. With "D", "12,50" at column 134 starts at
        // index 129 and fills columns 130 to 134; with "E", column 10 is index 9. Text too long
        // for its place starts at 0 instead of going negative.
        const qsizetype inicio = alinhamento == kD ? std::max<qsizetype>(0, coluna - t.size()) : coluna - 1;
        // The line grows when text runs past its end, as a long list of instalments can, so
        // nothing is cut here.
        if (buffer.size() < inicio + t.size()) buffer = buffer.leftJustified(inicio + t.size(), QLatin1Char(' '));
        buffer.replace(inicio, t.size(), t);
    }
    void imprime()
    {
        if (!buffer.isEmpty()) r.RDPAjustaLinha(1, buffer, kE);
        // Clearing the buffer makes the next poe start from a blank line. The line number advances
        // even when nothing was placed.
        buffer.clear();
        r.RDPPrintAjuste(linha++);
    }
    // The rule goes straight to the report and not through the buffer, so a line being composed
    // must be printed before it.
    void linhaRegua(int n = 0) { r.RDPLinha(linha++, 1, false, kE, regua(n)); }

    // An active customer's name; an inactive or unknown one prints nothing.
    QString cliente(int codigo)
    {
        // Zero is the value read from an empty column, so it is answered without a query.
        if (codigo <= 0) return QString();
        auto it = clientes.find(codigo);
        if (it != clientes.end()) return *it;
        TdtmReceber& rec = ctx.modReceber();
        rec.dtmConectBanco(true);
        vk::db::Query q(rec.mainDb, QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), codigo}},
                        &rec.mainTx);
        q.Open();
        const QString nome = q.Eof() ? QString() : q.Fields(0).AsString().trimmed();
        q.Close();
        return clientes.insert(codigo, nome).value();
    }
    // The cut keeps neighbouring fields apart: 39 characters from column 10 end at 48, before the
    // next name at 50. An unknown or inactive customer leaves the code and the dash.
    QString codigoNome(int codigo, int tamanho) { return (QString::number(codigo) + QStringLiteral(" - ") + cliente(codigo)).left(tamanho); }

    void titulo()
    {
        // The columns used below have to match those in the method that prints the model's rows,
        // as the two are not linked in any other way.
        linha = 6;
        switch (modelo) {
        case ModeloRelatorioCte::Conferencia:
            r.RDPCabecalho(QString::fromUtf8("Relatório de conferência de CTE"));
            for (auto [c, t] : {std::pair{1, "Nro. CTE"}, {10, "Ser"}, {14, "Emissão"}, {25, "CFOP - Natureza"}, {50, "Cidade origem"},
                                {83, "Cidade destino"}})
                poe(c, QString::fromUtf8(t), kE);
            for (auto [c, t] : {std::pair{121, "CST ICMS"}, {134, "Valor ICMS"}, {147, "Valor Frete"}, {160, "Valor total"}})
                poe(c, QString::fromUtf8(t), kD);
            imprime();
            for (auto [c, t] : {std::pair{1, "Tomador"}, {10, "Remetente"}, {50, "Destinatario"}, {90, "Recebedor"}, {125, "Expedidor"}})
                poe(c, QString::fromUtf8(t), kE);
            imprime();
            for (auto [c, t] : {std::pair{1, "Tipo CTE"}, {16, "Tipo Serviço"}, {37, "Forma Pgto"}, {55, "Quem Paga"}, {70, "Motorista"},
                                {110, "Vendedor"}})
                poe(c, QString::fromUtf8(t), kE);
            imprime();
            break;
        case ModeloRelatorioCte::Comissoes:
            r.RDPCabecalho(QString::fromUtf8("Relatório de conferência de CTE"));
            for (auto [c, t] : {std::pair{1, "Nro. CTE"}, {10, "Ser"}, {14, "Emissão"}, {25, "CFOP - Natureza"}, {52, "Remetente"},
                                {101, "Destinatário"}})
                poe(c, QString::fromUtf8(t), kE);
            poe(148, QStringLiteral("Valor total"), kD);
            poe(160, QStringLiteral("Comissao"), kD);
            imprime();
            break;
        case ModeloRelatorioCte::Cancelados:
            r.RDPCabecalho(QString::fromUtf8("Relatório de conferência de CTE cancelados/inutilizados"));
            for (auto [c, t] : {std::pair{1, "Nro CTE série"}, {20, "Status"}, {35, "Data"}, {50, "Chave CTE"}})
                poe(c, QString::fromUtf8(t), kE);
            imprime();
            break;
        }
        linhaRegua();
        // The sheet's heading row, once above its rows.
        if (planilha && !cabecalhoPlanilha && modelo != ModeloRelatorioCte::Cancelados) {
            cabecalhoPlanilha = true;
            // Five headings, each followed by its cell kind, in the order gravaPlanilha writes the
            // values.
            planilha({QStringLiteral("Nota / Venda"), kA, QString::fromUtf8("Emissão"), kA, QStringLiteral("Cliente"), kA,
                      QStringLiteral("Valor produto"), kA, QStringLiteral("Valor total"), kA});
        }
    }
    // A new page when the next n lines would pass the page's last line less 3.
    void TestaEnd(int n)
    {
        if (linha > 66 - 3 - n) {
            r.RDPRodape();
            titulo();
        }
    }
    void gravaPlanilha(const LinhaRel& c)
    {
        if (!planilha) return;
        // Here the "D" goes with a date cell and has nothing to do with alignment. The amounts use
        // numero, with a decimal point, and not the comma form that is printed.
        planilha({texto(c, "NRO_NOTA_CTE"), kN, data(c, "DATA_EMI"), QStringLiteral("D"), codigoNome(inteiro(c, "COD_REMET"), 60), kA,
                  numero(dec(c, "VLR_TOT_MERC")), kN, numero(dec(c, "VLR_TOT")), kN});
    }
    // Cut to 24 characters, so from column 25 it ends at 48, clear of the next field in both
    // models that print it.
    QString cfopNatureza(const LinhaRel& c) const { return (texto(c, "CFOP_NAT") + QStringLiteral(" - ") + texto(c, "NOM_NAT")).left(24); }

    // The first receipt and the open titles of a CT-e, on one line.
    void parcelas(const LinhaRel& c)
    {
        TdtmReceber& rec = ctx.modReceber();
        const QVariantMap p{{QStringLiteral("n"), inteiro(c, "NRO_CTE")}};
        // Both tables are searched by the row's own number, NRO_CTE, and not by the document
        // number printed on the line.
        const QString cond = QStringLiteral("NUMERO_OP = :n AND NUMERO_CX = 0 AND TIPO_OP = 'CTE'");
        const QVariantMap entrada = rec.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), cond, p, QString(), QStringLiteral("NRO_PAR"));
        QString abertas;
        for (const QVariantMap& t : rec.linhas(QStringLiteral("CONTASARECEBER"), cond, p, QStringLiteral("NRO_PAR")))
            abertas += texto(t, "NRO_PAR") + QStringLiteral("  ") + data(t, "DATA_VEN") + QLatin1Char(' ') + valorMilhar(dec(t, "VLR_PAR")) +
                       QStringLiteral(" - ");
        // The open titles decide: a CT-e that has a receipt but nothing left to pay prints no
        // line.
        if (abertas.isEmpty()) return;
        abertas = QLatin1Char(' ') + abertas;
        QString l;
        if (!entrada.isEmpty())
            l = QStringLiteral("Vencimentos = Entrada ") + texto(entrada, "NRO_PAR") + QLatin1Char(' ') + data(entrada, "DATA_VEN") + QLatin1Char(' ') +
                valorMilhar(dec(entrada, "VLR_PAG")) + QStringLiteral("  ") + abertas;
        else
            l = QStringLiteral("Vencimentos = ") + abertas;
        poe(5, l, kE);
        imprime();
    }

    // Prints three lines and a rule for each CT-e, plus the instalments when asked, which is why
    // five lines are reserved. The step callback may be empty. With no rows the totals still
    // print, as 0,00.
    void conferencia(const Consulta& consultaCtes, const std::function<void()>& passo)
    {
        Decimal icms, frete, total;
        for (const LinhaRel& c : consultaCtes.linhas) {
            if (passo) passo();
            TestaEnd(5);
            poe(8, texto(c, "NRO_NOTA_CTE"), kD);
            poe(10, texto(c, "SERIE_CTE"), kE);
            poe(14, data(c, "DATA_EMI"), kE);
            poe(25, cfopNatureza(c), kE);
            poe(50, (texto(c, "UF_INI") + QStringLiteral(" - ") + texto(c, "CID_INI")).left(33), kE);
            poe(83, (texto(c, "UF_FIM") + QStringLiteral(" - ") + texto(c, "CID_FIM")).left(33), kE);
            poe(121, texto(c, "CST_ICMS"), kD);
            poe(134, valor(dec(c, "VLR_ICMS")), kD);
            poe(147, valor(dec(c, "VLR_FRE")), kD);
            poe(160, valor(dec(c, "VLR_TOT")), kD);
            imprime();
            poe(1, lista(inteiro(c, "TOMADOR"), {"0-Remete", "1-Expedi", "2-Recebe", "3-Destin"}), kE);
            poe(10, codigoNome(inteiro(c, "COD_REMET"), 39), kE);
            poe(50, codigoNome(inteiro(c, "COD_DESTI"), 39), kE);
            // These two parties are optional. Without the test a CT-e that lacks one would print
            // "0 - " in its place.
            if (inteiro(c, "COD_RECEB") > 0) poe(90, codigoNome(inteiro(c, "COD_RECEB"), 34), kE);
            if (inteiro(c, "COD_EXPED") > 0) poe(125, codigoNome(inteiro(c, "COD_EXPED"), 34), kE);
            imprime();
            poe(1, lista(inteiro(c, "TIPO_CTE"), {"0-Normal", "1-Complemento", "2-Anulação", "3-Substituto"}), kE);
            poe(16, lista(inteiro(c, "TIPO_SERV"), {"0-Normal", "1-Subcontratação", "2-Redespacho", "3-Red.Intermediario"}), kE);
            poe(37, lista(inteiro(c, "FOR_PAG"), {"0-CIF - pago", "1-FOB - a pagar", "2-Outros"}), kE);
            poe(55, lista(inteiro(c, "QUEM_PAGA"), {"0-Remetente", "1-Destinatario"}), kE);
            poe(70, texto(c, "NOM_MEC").left(39), kE);
            poe(110, texto(c, "NOM_VEN").left(39), kE);
            imprime();
            linhaRegua();
            if (f.parcelas) parcelas(c);
            gravaPlanilha(c);
            // The totals add the values as read; rounding to two places happens when they are
            // printed.
            icms += dec(c, "VLR_ICMS");
            frete += dec(c, "VLR_FRE");
            total += dec(c, "VLR_TOT");
        }
        TestaEnd(2);
        // Leaves a blank line above the totals, the first of the two lines just reserved.
        ++linha;
        poe(120, QStringLiteral("Totalizador:"), kD);
        poe(134, valor(icms), kD);
        poe(147, valor(frete), kD);
        poe(160, valor(total), kD);
        imprime();
    }

    // Reads the salespeople first, then runs one query of CT-es for each. A CT-e whose salesperson
    // is not in that list, for instance with code 0, doesn't appear in this model.
    void comissoes(TdtmAplicativo& m, const std::function<void()>& passo)
    {
        QVariantMap pv;
        const QStringList lv = linhasVendedores(f, pv);
        const Consulta vendedores = consulta(m.reportDb, m.reportTx, lv, pv);
        for (const LinhaRel& v : vendedores.linhas) {
            const int codigo = inteiro(v, "COD_VEN");
            QVariantMap p;
            // Kept in a named variable because ctes is a reference to its rows, and those rows
            // point into its column table.
            const Consulta doVendedor = consulta(m.reportDb, m.reportTx, linhasCte(f, codigo, p), p);
            const QList<LinhaRel>& ctes = doVendedor.linhas;
            // Skipped before the heading is printed, so a salesperson without CT-es leaves no
            // trace on the page.
            if (ctes.isEmpty()) continue;
            const QString nome = QString::number(codigo) + QStringLiteral(" - ") + texto(v, "NOM_VEN");
            TestaEnd(3);
            linhaRegua(80);
            poe(10, nome, kE);
            imprime();
            Decimal total, comissao;
            for (const LinhaRel& c : ctes) {
                if (passo) passo();
                TestaEnd(2);
                const Decimal vc = comissaoCte(dec(c, "COM_VEN"), dec(c, "VLR_TOT"));
                poe(8, texto(c, "NRO_NOTA_CTE"), kD);
                poe(10, texto(c, "SERIE_CTE"), kE);
                poe(14, data(c, "DATA_EMI"), kE);
                poe(25, cfopNatureza(c), kE);
                poe(52, cliente(inteiro(c, "COD_REMET")).left(47), kE);
                poe(101, cliente(inteiro(c, "COD_DESTI")).left(47), kE);
                poe(148, valor(dec(c, "VLR_TOT")), kD);
                poe(160, valor(vc), kD);
                imprime();
                gravaPlanilha(c);
                total += dec(c, "VLR_TOT");
                // The commission is already rounded for each CT-e, so this total equals the sum of
                // the printed column.
                comissao += vc;
            }
            // Three lines are needed: the blank one, the totals and the rule.
            TestaEnd(3);
            ++linha;
            poe(130, QStringLiteral("Total do vendedor: ") + nome, kD);
            poe(148, valor(total), kD);
            poe(160, valor(comissao), kD);
            imprime();
            linhaRegua();
        }
    }

    // Of the filters, the date range alone applies here, because linhasCanceladas reads nothing
    // else. Dates are compared with the sending date and not the issue date.
    void cancelados()
    {
        // Without the fiscal-document database there is nothing to list.
        TdtmNFE* fiscal = ctx.atual(&Contexto::nfe);
        if (!fiscal) return;
        TdtmNFE& nfe = *fiscal;
        nfe.dtmConectBanco(true);
        QVariantMap p;
        const Consulta canceladas = consulta(nfe.mainDb, nfe.mainTx, linhasCanceladas(f, p), p);
        for (const LinhaRel& c : canceladas.linhas) {
            // In a 44-digit access key the model follows the state (2 digits), the year and month
            // (4) and the CNPJ (14), so it is read at index 20, two digits long. A cancelled row
            // with no key fails that test too and is skipped.
            const int status = inteiro(c, "STATUS_CTE");
            // A cancelled document of another model (an MDF-e) is not a CT-e; a voided number always is listed.
            if (status == 6 && texto(c, "CHAVE_CTE").mid(20, 2) != QLatin1String("57")) continue;
            TestaEnd(2);
            poe(1, texto(c, "NRO_CTE"), kE);
            poe(9, texto(c, "SERIE_CTE"), kE);
            // The query returns status 6 and 7 and no other, so whatever isn't 6 here is a voided
            // number.
            poe(20, QString::number(status) + (status == 6 ? QStringLiteral(" Cancelado") : QStringLiteral(" Inutilizado")), kE);
            poe(35, data(c, "DATA_ENVIO"), kE);
            poe(50, texto(c, "CHAVE_CTE"), kE);
            imprime();
        }
    }
};

} // namespace

// Builds the query for both CT-e models. A value is added to p together with the clause that names
// it, so the text and the bound values stay in step; the callers pass p empty.
QStringList linhasCte(const FiltrosRelatorioCte& f, std::optional<int> vendedorDaVez, QVariantMap& p)
{
    // Each clause has a fixed slot and unused slots stay empty. The condition slots lie between
    // the where at 6 and the order by at 25, so a new filter needs a free slot in that range and a
    // parameter name of its own.
    QStringList l(26);
    // The columns the models read (the memos' blobs would cost a read each per CT-e).
    l[0] = QStringLiteral("select c.nro_cte, c.nro_nota_cte, c.serie_cte, c.data_emi, c.cfop_nat, c.cst_icms, c.vlr_icms, c.vlr_fre, c.vlr_tot, "
                          "c.vlr_tot_merc, c.com_ven, c.uf_ini, c.cid_ini, c.uf_fim, c.cid_fim, c.tomador, c.tipo_cte, c.tipo_serv, c.for_pag, "
                          "c.quem_paga, c.cod_remet, c.cod_desti, c.cod_receb, c.cod_exped, c.cod_ven, n.nom_nat, m.nom_mec, v.nom_ven");
    l[1] = QStringLiteral("from CTE c");
    l[2] = QStringLiteral("left join Natureza n on  c.cod_nat = n.cod_nat ");
    l[3] = QStringLiteral("left join mecanico m  on  c.cod_motorista = m.cod_mec");
    l[4] = QStringLiteral("left join vendedores v on  c.cod_ven = v.cod_ven");
    // This condition is always present, so each filter can begin with "and". The model test keeps
    // out the manifests, which share the table under model 58.
    l[6] = QStringLiteral("where c.nro_cte >0 and c.modelo_cte = 57");
    auto um = [&](int linha, const QString& clausula, const QString& nome, const QVariant& v) {
        l[linha] = clausula;
        p.insert(nome, v);
    };
    // The salesperson of the current block in the commissions model. It has its own slot and
    // parameter name, so it can stand beside the salesperson filter below.
    if (vendedorDaVez) um(9, QStringLiteral(" and c.cod_ven=:ven9"), QStringLiteral("ven9"), *vendedorDaVez);
    // The customer matches in any of the four roles. The one code is bound under four names, one
    // for each comparison.
    if (f.cliente) {
        l[10] = QStringLiteral(" and ( c.Cod_Remet =:cli1 or    c.Cod_Desti =:cli2 or    c.Cod_Receb =:cli3 or    c.Cod_Exped =:cli4 )");
        for (const char* n : {"cli1", "cli2", "cli3", "cli4"}) p.insert(QLatin1String(n), *f.cliente);
    }
    if (f.vendedor) um(11, QStringLiteral("and c.cod_ven =:ven11"), QStringLiteral("ven11"), *f.vendedor);
    if (f.motorista) um(12, QStringLiteral("and c.cod_motorista =:mot"), QStringLiteral("mot"), *f.motorista);
    // A count in a subquery, not a join, so a CT-e that lists the vehicle on two lines still comes
    // back once.
    if (f.veiculo)
        um(13,
           QStringLiteral(" and  ( select count( i.nro_cte ) from cte_item i  where i.rotulo_item='VEICULO' and   i.nro_cte = c.Nro_cte"
                          " and   i.cod_veiculo= :vei ) >0 "),
           QStringLiteral("vei"), *f.veiculo);
    if (f.numero) {
        l[14] = QStringLiteral(" and c.nro_cte>=:nro1 and c.nro_cte<=:nro2");
        p.insert(QStringLiteral("nro1"), f.numero->first);
        p.insert(QStringLiteral("nro2"), f.numero->second);
    }
    if (f.empresa) um(15, QStringLiteral(" and c.Cod_Emp =:emp"), QStringLiteral("emp"), *f.empresa);
    // Both ends are included, so the same date twice selects that one day.
    if (f.datas) {
        l[16] = QStringLiteral(" and c.Data_EMI>=:dat1 and c.Data_EMI<=:dat2");
        p.insert(QStringLiteral("dat1"), f.datas->first);
        p.insert(QStringLiteral("dat2"), f.datas->second);
    }
    // Bound at the column's size: a longer text matches nothing anyway.
    if (f.cfop) um(17, QStringLiteral(" and c.Cfop_Nat=:cfop"), QStringLiteral("cfop"), f.cfop->left(10));
    if (f.tipoServico) um(18, QStringLiteral(" and c.tipo_serv=:tserv"), QStringLiteral("tserv"), *f.tipoServico);
    if (f.tipoCte) um(19, QStringLiteral(" and c.tipo_cte=:tcte"), QStringLiteral("tcte"), *f.tipoCte);
    if (f.forma) um(20, QStringLiteral(" and c.for_pag=:forma"), QStringLiteral("forma"), *f.forma);
    if (f.tomador) um(21, QStringLiteral(" and c.tomador=:tom"), QStringLiteral("tom"), *f.tomador);
    if (f.quem) um(22, QStringLiteral(" and c.quem_paga=:quem"), QStringLiteral("quem"), *f.quem);
    l[25] = f.porData ? QStringLiteral("order by c.Data_emi") : QStringLiteral("order by c.nro_nota_cte");
    return l;
}

// Gives the outer list of the commissions model, in name order. With a salesperson filter it comes
// down to that one, and no CT-e queries are run for the others.
QStringList linhasVendedores(const FiltrosRelatorioCte& f, QVariantMap& p)
{
    QStringList l(7);
    l[0] = QStringLiteral("select cod_ven, nom_ven");
    l[1] = QStringLiteral("from vendedores");
    l[2] = QStringLiteral("where cod_ven >0");
    if (f.vendedor) {
        l[5] = QStringLiteral("and cod_ven =:ven5");
        p.insert(QStringLiteral("ven5"), *f.vendedor);
    }
    l[6] = QStringLiteral("order by nom_ven");
    return l;
}

// The parentheses around the two status tests are needed: without them the date condition would
// bind to status 7 alone, and cancelled documents of any date would be listed.
QStringList linhasCanceladas(const FiltrosRelatorioCte& f, QVariantMap& p)
{
    QStringList l(5);
    l[0] = QStringLiteral("select * from DANFECTE");
    l[2] = QStringLiteral("where (status_cte=6 or status_cte=7)");
    if (f.datas) {
        l[3] = QStringLiteral(" and (Data_envio>=:env1)  and ( Data_envio<=:env2)");
        p.insert(QStringLiteral("env1"), f.datas->first);
        p.insert(QStringLiteral("env2"), f.datas->second);
    }
    l[4] = QStringLiteral("order by Data_envio,Nro_cte");
    return l;
}

Decimal comissaoCte(const Decimal& taxa, const Decimal& total)
{
    // The rate is a percentage. Multiplying first and dividing to 12 places leaves the rounding to
    // the last step: 2,5 on 1234,50 gives 3086,25, then 30,8625, then 30,86.
    return ArredondaCasas(2, (taxa * total).divide(Decimal(100), 12));
}

void imprimeRelatorioCte(TfrmRdp& r, const Contexto& ctx, ModeloRelatorioCte modelo, const FiltrosRelatorioCte& f, const QDate& hoje,
                         const LinhaPlanilhaCte& planilha, const std::function<void()>& passo)
{
    // The cancelled model has no sheet.
    const LinhaPlanilhaCte nenhuma;
    const bool cancelados = modelo == ModeloRelatorioCte::Cancelados;
    // The empty callback is declared before this object because Relatorio keeps a reference to it,
    // not a copy. Being empty, it also sends the end of the run to RDPFechar.
    Relatorio rel{r, ctx, modelo, f, cancelados ? nenhuma : planilha};
    r.RDPAbrir(true, cancelados ? 8 : 6, rel.largura(), 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // Needs the report already open, and must come before any row because it prints the first
    // page's headings and sets the starting line.
    rel.titulo();
    if (cancelados) {
        rel.cancelados();
    } else {
        TdtmAplicativo& m = ctx.modAplicativo();
        if (modelo == ModeloRelatorioCte::Comissoes) {
            rel.comissoes(m, passo);
        } else {
            QVariantMap p;
            // Both calls take p by reference, so consulta sees the values linhasCte put there
            // whichever argument is evaluated first. The temporary result lives until conferencia
            // returns, which keeps the rows' column table valid.
            rel.conferencia(consulta(m.reportDb, m.reportTx, linhasCte(f, std::nullopt, p), p), passo);
        }
    }
    r.RDPRodape();
    // The pages are composed in a sheet run too; what differs is the ending, with RDPAborta in
    // place of RDPFechar.
    if (rel.planilha) r.RDPAborta();
    else r.RDPFechar();
}

} // namespace vk::cte
