/*
 * Writes the EFD ICMS/IPI file of one period, or its reduced accounting export, and handles the
 * credit balances that pass from month to month. preparaFiscal has to run first: it resets
 * EstadoFiscal, loads the opening credits and empties EFDCONSOLIDA. escreveArquivoFiscal then
 * writes the blocks while EscritorEfd and EstadoFiscal gather counts, credits and debits, so block
 * E has to follow the documents. At the end creditoATransportar turns the balances into a text for
 * the confirmation step, and leCreditoATransportar reads such a text back for the next period.
 */
#include "GeracaoFiscalEfd.h"

#include "AuxiliaresEfd.h"
#include "Bloco0Efd.h"
#include "BlocoCombustivelEfd.h"
#include "BlocoDEfd.h"
#include "BlocoHKFiscalEfd.h"
#include "ConsolidacaoEfd.h"
#include "GeracaoContribuicoesEfd.h"

#include <taxfiles/sped/rules/dtmSped.h>

#include <base/frmfuncvkq.h>
#include <data/dtmClientes.h>
#include <data/dtmNFE.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

namespace vk::efd {

namespace {

bool temLinha(EscritorEfd& e, const QString& sql)
{
    TdtmNFE& nfe = e.sped().nfe();
    vk::db::Query q(nfe.dtbNFE, sql, {}, &nfe.ibtNFE);
    q.Open();
    // Nothing is fetched beyond the first row: being at the end right after opening means that the
    // query found none.
    return !q.Eof();
}

// The 1010 indicators of the file's layout (9 fields, 12 from 013, 13 from 014); only the fuel
// one (third) says "S", for a fuel station outside the accounting export.
QStringList indicadores1010(const EscritorEfd& e, bool combustivel)
{
    const QString v = versaoDaExecucao(e);
    // Versions are compared as text, which orders them properly only while they have the same
    // width: "013" sorts before "014", but an unpadded "9" would sort after both.
    QStringList ind(v >= QLatin1String("014") ? 13 : v >= QLatin1String("013") ? 12 : 9, QStringLiteral("N"));
    if (combustivel) ind[2] = QStringLiteral("S");
    return ind;
}

// Block 0 is left open on purpose: in a normal file the 0460 and 0500 lines are known only after
// block C has been prepared, so the caller adds them and closes the block.
void bloco0(EscritorEfd& e, const OpcoesFiscal& o)
{
    Line0000Fc(e, o.versao);
    EscreveRegistro(e, QStringLiteral("0"), QStringLiteral("0001"), {QStringLiteral("0")});
    Line0005Fc(e);
    Line0100(e);
    Line0150(e);
    // A normal file lists only what it uses; the accountant's export every row.
    const bool filtrado = !o.exportacaoContabil;
    Line0190(e, filtrado, o.pergunta);
    Line0200(e, filtrado, true);
    Line0400(e, filtrado);
}

} // namespace

QString nomeArquivoFiscal(const ParametrosEscrita& p, bool exportacaoContabil)
{
    // The export has its own kind in the name, so it never replaces the normal file of the same
    // company and period.
    return nomeArquivoEfd(p, exportacaoContabil ? QStringLiteral("Exp_Ctb_") : QStringLiteral("Efd_Fiscal_Pva_"));
}

void preparaFiscal(EscritorEfd& e, EstadoFiscal& estado, const OpcoesFiscal& o, LancamentosDoPeriodo& lancamentos)
{
    e.sped().dtmSpedCommit().exige();
    e.Separador = QStringLiteral("|");
    // No COD_CTA of the EFD-Contribuições writers in this file.
    e.parametros.Ctb_CC_Pc.clear();
    // Besides filling 0150, this leaves in `lancamentos` the queries that blocks C and D go
    // through later.
    Armazena_0150_Participante(e.sped(), lancamentos, e.registros.tblB_0150, e.parametros.DataInicial, e.parametros.DataFinal, true,
                               BuscaCidade_IBGE);
    e.estado.execucaoPC = false;
    e.estado.execucaoFiscal = true;
    e.estado.creditoIcmsSt = o.creditoIcmsSt || o.exportacaoContabil;
    e.estado.codVer = PreencheZeros(o.versao, 3);
    // The C500 and D writers' credit is added to the month's credits before block E, so a value
    // left from an earlier run would be claimed again.
    e.estado.creditoIcmsBlocoE = vk::Decimal();
    e.estado.notasVenda = {};
    e.estado.notasCompra = {};
    e.estado.itensCupom = {};
    e.estado.itensNfce = {};
    // Replaces the whole state, so the export flag, the IPI flag and the opening credits must be
    // set after this line or they would be lost.
    estado = EstadoFiscal();
    estado.exportacaoContabil = o.exportacaoContabil;
    // An IPI taxpayer (IND_ATIV 0) assesses its IPI in block E.
    estado.apuraIpi = e.parametros.Ind_ativ.trimmed().startsWith(QLatin1Char('0'));
    // The export starts from zero balances: whatever came in `o.anteriores` is ignored.
    if (!o.exportacaoContabil) {
        const CreditosAnteriores& c = o.anteriores;
        estado.apuracao.SaldoCredorAnterior = c.icms;
        estado.apuracao.SaldoCredorAnteriorST = c.icmsSt;
        estado.SaldoCredorAnteriorIpi = c.ipi;
        const QString uf = e.parametros.UfEmpresa.trimmed().toUpper();
        // The shop's own state is left out because its ICMS-ST balance already came in through
        // `c.icmsSt`; taking it here too would count it twice.
        for (const auto& [u, v] : c.stPorEstado)
            if (u != uf && v > 0) estado.SaldoCredorAnteriorStPorEstado[u] = v;
        for (const auto& [u, v] : c.difalPorEstado) {
            // Checked before the entry is touched, since indexing the map creates it: a state with
            // neither balance must not appear in the assessment. One balance above 0 is enough to
            // bring both in.
            if (v.difal <= 0 && v.fcp <= 0) continue;
            EstadoFiscal::DifalDoEstado& d = estado.difal[u];
            d.credorAnteriorDifal = v.difal;
            d.credorAnteriorFcp = v.fcp;
        }
    }
    // The condition holds for every row, so the work table is emptied; a Z line left from an
    // earlier run would otherwise be copied into this file's block C.
    e.sped().DeleteRegistro(QStringLiteral("EFDCONSOLIDA"), QStringLiteral("1=1"));
    e.sped().dtmSpedCommit().exige();
}

QString escreveArquivoFiscal(EscritorEfd& e, EstadoFiscal& estado, const OpcoesFiscal& o, LancamentosDoPeriodo& lancamentos)
{
    const QString caminho = EscritorEfd::caminhoArquivo(o.pasta, nomeArquivoFiscal(e.parametros, o.exportacaoContabil));
    e.CriaArquivo(caminho);
    try {
        const QString zero = QStringLiteral("0"), um = QStringLiteral("1");
        bloco0(e, o);
        const QString c = QStringLiteral("C");
        // C001 is counted by hand, ahead of its line: in a normal file the writers keep and count
        // block C's lines before C001 itself can be written.
        e.contador(c) = 1; // C001
        if (!o.exportacaoContabil) {
            Dados_inventario_FC(e, estado);
            Dados_inventario_FC_ST(e, estado);
            // Together with the two inventory writers, this must run before block 0 closes,
            // because they produce the 0460 and 0500 lines that belong there. With `false` the
            // lines of block C are kept in EFDCONSOLIDA instead of going straight to the file.
            LineC100_C170_C110Fc(e, estado, false);
            e.sped().dtmSpedCommit().exige();
            // Copies the kept observation and inventory account lines into block 0, which is still
            // open; FechaBloco comes after both so that its closing total includes them.
            GravaChaveConsolidade(e, QStringLiteral("0460"));
            GravaChaveConsolidade(e, QStringLiteral("0500"));
            FechaBloco(e, zero);
            AbreBloco(e, QStringLiteral("B"), false);
            FechaBloco(e, QStringLiteral("B"));
            const bool temC = !e.registros.tblB_C100.IsEmpty() || !e.registros.tbl_Ecf_Itens_CF.IsEmpty();
            e.EscreveLinha(e.ContaBloco(QStringLiteral("C001")) + e.Separador + (temC ? zero : um) + e.Separador);
            // The kept lines of block C in writing order; counted when kept.
            TdtmNFE& nfe = e.sped().nfe();
            // Keys starting with Z mark block C, and their sort order is the order of the lines in
            // the file, so a change to how keys are built also changes the layout. EscreveLinha is
            // used because these lines are already complete.
            vk::db::Query z(nfe.dtbNFE, QStringLiteral("select ") + kLinhaLida + QStringLiteral(" from EFDCONSOLIDA where CHAVE like 'Z%' order by CHAVE"), {},
                            &nfe.ibtNFE);
            z.setOneWay(true); // a month's block C: its lines are not all held at once
            for (z.Open(); !z.Eof(); z.Next()) e.EscreveLinha(z.FieldByName(QStringLiteral("LINE")).AsString());
        } else {
            // The export closes block 0 first: the 0460 and 0500 lines of block C and of the
            // inventory are neither kept nor counted (block 9 matches the file).
            FechaBloco(e, zero);
            // Block B as in the normal file: the layout requires it in every file.
            AbreBloco(e, QStringLiteral("B"), false);
            FechaBloco(e, QStringLiteral("B"));
            // The export's C001 rests on other sources than the normal file's: the C170 rows, or
            // at least one row in EFDPC491495.
            const bool temC = !e.registros.tblB_C170.IsEmpty() || temLinha(e, QStringLiteral("select first 1 1 from EFDPC491495"));
            e.EscreveLinha(e.ContaBloco(QStringLiteral("C001")) + e.Separador + (temC ? zero : um) + e.Separador);
            Dados_inventario_FC(e, estado);
            Dados_inventario_FC_ST(e, estado);
            // With `true` the lines go directly to the file, which is why C001 had to be written
            // first in this branch.
            LineC100_C170_C110Fc(e, estado, true);
        }
        // From here on both forms follow the same path. The fiscal coupon lines and C500 come
        // after the notes, and only then is block C closed.
        LineC400_405_460_470Fc(e, estado);
        // The hand-kept registers are always read.
        LineC500(e, lancamentos.tblB_C500, false, true);
        FechaBloco(e, c);

        const QString d = QStringLiteral("D");
        const bool temD = !(lancamentos.tblB_D100.IsEmpty() && lancamentos.tblB_D500.IsEmpty());
        AbreBloco(e, d, temD);
        if (temD) {
            LineD100(e, lancamentos.tblB_D100, false, true);
            LineD500(e, lancamentos.tblB_D500, false, true);
        }
        FechaBloco(e, d);

        // The hand-kept bills' and services' ICMS credits join the month's credits.
        soma(estado.apuracao.TotalCreditos, e.estado.creditoIcmsBlocoE);
        AbreBloco(e, QStringLiteral("E"), true);
        // Runs after block C's C500 and block D because it closes the month's assessment; a credit
        // added later would miss both the balance and the carry text.
        LineBloco_E(e, estado);
        FechaBloco(e, QStringLiteral("E"));

        AbreBloco(e, QStringLiteral("G"), false);
        FechaBloco(e, QStringLiteral("G"));

        // Block H: the inventory writers counted their kept lines.
        const QString h = QStringLiteral("H");
        const bool temH = !e.registros.tblInventario.IsEmpty() || !e.registros.tblInventarioIcmST.IsEmpty();
        e.EscreveLinha(e.ContaBloco(QStringLiteral("H001")) + e.Separador + (temH ? zero : um) + e.Separador);
        // Only H001 is added here. The lines copied below were counted when they were kept, so
        // counting them again would make the block's total too high.
        ++e.contador(h);
        // The key order keeps each H005 ahead of its H010 items, and takes the plain pair first,
        // then the pairs ending in _1 and _2.
        for (const char* k : {"H005", "H010", "H005_1", "H010_1", "H005_2", "H010_2"}) GravaChaveConsolidade(e, QLatin1String(k));
        FechaBloco(e, h);

        const QString k = QStringLiteral("K");
        // Stock rows alone don't produce block K; the setting must ask for it too, otherwise the
        // block goes out empty.
        const bool temK = !e.registros.tblBlocoK.IsEmpty() && e.parametros.GeraBlocoKEstoque;
        AbreBloco(e, k, temK);
        if (temK) LineBloco_K(e);
        FechaBloco(e, k);

        const QString b1 = QStringLiteral("1");
        AbreBloco(e, b1, true);
        // A station is recognised by having pumps on record. This only decides the "S" in 1010;
        // the call below is made for any normal file.
        const bool posto = !e.registros.tblBombas.IsEmpty() && !o.exportacaoContabil;
        EscreveRegistro(e, b1, QStringLiteral("1010"), indicadores1010(e, posto));
        if (!o.exportacaoContabil) Dados_de_Posto_combustivelFC(e);
        LineBloco_Gerar_dados_1920(e, estado);
        FechaBloco(e, b1);

        e.Line9999Fc();
        // The file and what goes with it in one step: the file takes its name first (a rename
        // that fails keeps nothing), then the commit; a refused commit puts the earlier file back.
        e.PoeArquivoNoLugar();
        // The balances are final by now, since block E has been written. On refusal the earlier
        // file is put back first, and the exception then reaches the outer handler as any writer's
        // failure does.
        try {
            if (o.confirma) o.confirma(creditoATransportar(estado));
        } catch (...) {
            e.DevolveAnterior();
            throw;
        }
        e.MantemArquivo();
    } catch (...) {
        e.AbandonaArquivo();
        throw;
    }
    return caminho;
}

// The first three parts are always present, even at 0. A month with 1523.4 of ICMS and a DIFAL of
// 150 for PR gives "1523.4|0|0||PR=150/0".
QString creditoATransportar(const EstadoFiscal& estado)
{
    QString t = FloatParaTextoPonto(estado.apuracao.SaldoCredorTransportar) + QLatin1Char('|')
                + FloatParaTextoPonto(estado.apuracao.SaldoCredorTransportarST) + QLatin1Char('|')
                + FloatParaTextoPonto(estado.SaldoCredorTransportarIpi);
    QStringList st, difal;
    for (const auto& [uf, v] : estado.SaldoCredorTransportarStPorEstado)
        if (v > 0) st << uf + QLatin1Char('=') + FloatParaTextoPonto(v);
    for (const auto& [uf, d] : estado.difal)
        if (d.credorTransportarDifal > 0 || d.credorTransportarFcp > 0)
            difal << uf + QLatin1Char('=') + FloatParaTextoPonto(d.credorTransportarDifal) + QLatin1Char('/')
                         + FloatParaTextoPonto(d.credorTransportarFcp);
    // Both state parts are added together, even when one is empty: DIFAL is read back by position
    // as the fifth part, so the empty fourth has to hold its place.
    if (!st.isEmpty() || !difal.isEmpty()) t += QLatin1Char('|') + st.join(QLatin1Char(';')) + QLatin1Char('|') + difal.join(QLatin1Char(';'));
    return t;
}

namespace {

vk::Decimal numeroDoTransporte(const QString& texto)
{
    // The leading "0" makes an empty part read as 0 and changes no other number: "12.5" is read as
    // "012.5". A text that still can't be read as a number also gives 0.
    return vk::Decimal::fromString(QStringLiteral("0") + SoNumerosEPonto(texto)).value_or(vk::Decimal());
}

// "UF=valor;UF=valor" by state; an entry whose state is not two letters is ignored.
std::map<QString, QString> porEstado(const QString& parte)
{
    std::map<QString, QString> r;
    for (const QString& item : parte.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // States are stored in upper case, so "rj=12.5" and "RJ=12.5" mean the same entry; if a
        // state comes twice, the last one wins.
        const QString uf = item.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        if (uf.size() != 2 || !uf.at(0).isLetter() || !uf.at(1).isLetter()) continue;
        // Takes everything after the first "=", leaving the value undivided, because a DIFAL entry
        // such as "150/0" is split later by the caller.
        r[uf] = item.section(QLatin1Char('='), 1);
    }
    return r;
}

} // namespace

CreditosAnteriores leCreditoATransportar(const QString& texto)
{
    const QStringList partes = texto.split(QLatin1Char('|'));
    // value() answers an empty text for a part that isn't there, so an empty carry gives all zeros
    // and a three-part one simply has no state balances.
    CreditosAnteriores c{numeroDoTransporte(partes.value(0)), numeroDoTransporte(partes.value(1)), numeroDoTransporte(partes.value(2)), {}, {}};
    for (const auto& [uf, v] : porEstado(partes.value(3))) c.stPorEstado[uf] = numeroDoTransporte(v);
    // "GO=0/5" gives GO a DIFAL of 0 and a fund of 5; without the slash the fund is read as 0.
    for (const auto& [uf, v] : porEstado(partes.value(4)))
        c.difalPorEstado[uf] = {numeroDoTransporte(v.section(QLatin1Char('/'), 0, 0)), numeroDoTransporte(v.section(QLatin1Char('/'), 1, 1))};
    return c;
}

QString mensagemFinalFiscal(const EscritorEfd& e, const EstadoFiscal& estado, const QString& caminho,
                            const std::function<QString(const vk::Decimal&)>& dinheiro)
{
    const EstadoEscrita& s = e.estado;
    const auto linha = [&](const char* rotulo, const EstadoEscrita::Contagem& c) {
        return QString::fromUtf8(rotulo) + QString::number(c.quantidade) + QStringLiteral("  R$ = ") + dinheiro(c.valor);
    };
    QStringList l{QStringLiteral("Arquivo gerado com sucesso... "),
                  caminho,
                  QStringLiteral("com : "),
                  linha("Notas de Venda  = ", s.notasVenda),
                  linha("Notas de Compra = ", s.notasCompra),
                  linha("Itens de Cupom  = ", s.itensCupom),
                  linha("Itens de NFC-e  = ", s.itensNfce),
                  QString::fromUtf8("Crédito de ICMS    R$ = ") + dinheiro(estado.apuracao.SaldoCredorTransportar),
                  QString::fromUtf8("Crédito de ICMS ST R$ = ") + dinheiro(estado.apuracao.SaldoCredorTransportarST),
                  QString::fromUtf8("Crédito de IPI     R$ = ") + dinheiro(estado.SaldoCredorTransportarIpi)};
    if (estado.ValorInventario > 0) l << QStringLiteral("Valor total do inventario R$ = ") + dinheiro(estado.ValorInventario);
    return l.join(QLatin1Char('\n'));
}

} // namespace vk::efd
