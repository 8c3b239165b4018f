/*
 * Prepares the inventory lines of block H and writes block K and the ICMS-ST sub-assessment of
 * block 1. The two inventory functions only keep their lines through guardaLinha and count them,
 * while the other two write to the file at once. Dados_inventario_FC sets the block H counter to
 * zero, so it has to run before Dados_inventario_FC_ST, which adds to it. The latter also sums the
 * stock's ST credit in the shared EstadoFiscal, which LineBloco_Gerar_dados_1920 reads, so that
 * one comes after it.
 */
#include "BlocoHKFiscalEfd.h"

#include "AuxiliaresEfd.h"
#include "LinhaEfd.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <taxfiles/sped/rules/dtmSped.h>

namespace vk::efd {

namespace {

using vk::Decimal;
using vk::sped::EscritorEfd;

// Quantities of H010 and K200 carry three decimals.
QString qtd3(const Decimal& v)
{
    return vlr_sped(ArredondaCasas(3, v));
}

// Runs one inventory writer; a failure names the data, the row and the item.
void comPosicao(const char* dados, QString& posicao, QString& referente, const std::function<void()>& fn)
{
    // `posicao` and `referente` are references that the callback updates row by row, so the
    // message shows the row being worked on when the exception came.
    try {
        fn();
    } catch (const vk::sped::ExecucaoCancelada&) {
        // A cancellation passes through unchanged. This handler must stay ahead of the general
        // one, which would report it as an import error if its type derives from std::exception.
        throw;
    } catch (const std::exception& x) {
        throw ErroDeImportacao(QStringLiteral("Erro de importação com arquivo de %1.\r\nLinha: %2\r\nReferente: %3\r\n%4")
                                   .arg(QString::fromUtf8(dados), posicao, referente, QString::fromUtf8(x.what()))
                                   .toStdString());
    }
}

} // namespace

void Dados_inventario_FC(EscritorEfd& e, EstadoFiscal& estado)
{
    const ParametrosEscrita& p = e.parametros;
    vk::db::MemTable& inv = e.registros.tblInventario;
    QString posicao, referente;
    estado.ValorInventario = Decimal();
    // Starting from zero is also what lets the test after the loop tell whether any H010 was kept.
    e.contador(QStringLiteral("H")) = 0;
    // The inventory's account (0500) is written whole or not at all (the critique names what a
    // begun account lacks); without it H010 names no account.
    const bool comConta = contaInventarioCompleta(p);
    const QString conta = comConta ? p.Ctb_CC.trimmed() : QString();
    comPosicao("inventário", posicao, referente, [&] {
        int motivo = 0;
        QDate dataInventario;
        for (inv.First(); !inv.Eof(); inv.Next()) {
            const bool primeira = inv.RecNo() == 1;
            e.Porcento(QLatin1Char('C'));
            const auto f = [&inv](const char* n) { return inv.FieldByName(QLatin1String(n)); };
            // Set before the row's values are used, so that a failure further down names this row
            // and not the previous one.
            posicao = QStringLiteral("INV - ") + QString::number(inv.RecNo());
            referente = QStringLiteral("COD: ") + f("cod_item").AsString();
            // The account line is kept once, with the first row, so an empty inventory keeps none.
            // Its first field is 1 January of the period's year: for 2019, "01012019".
            if (primeira && comConta && !estado.exportacaoContabil) {
                ++e.contador(QStringLiteral("0"));
                e.guardaLinha(QStringLiteral("0500"),
                            linhaRegistro(e, QStringLiteral("0500"), {QStringLiteral("0101") + QString::number(p.DataInicial.year()), p.Ctb_NCC.left(2),
                                                                      p.Ctb_TC.left(1), p.Ctb_NC.left(1), conta, p.Ctb_NmC.trimmed()}));
            }
            const Decimal item = f("vl_item").AsDecimal();
            soma(estado.ValorInventario, item);
            ++e.contador(QStringLiteral("H"));
            QString linha = linhaRegistro(e, QStringLiteral("H010"), {f("cod_item").AsString(), f("unidade").AsString(), qtd3(f("qtd").AsDecimal()),
                                                                      vlr_sped(f("vl_uni").AsDecimal()), vlr_sped(item), QStringLiteral("0"),
                                                                      QString(), QString(), conta, vlr_sped(item)});
            // H005 takes a single reason and a single date for the whole inventory: the last row's
            // reason, and the last date that is not null.
            motivo = f("Motivo").AsInteger();
            if (!f("dt_inv").IsNull()) dataInventario = f("dt_inv").AsDate();
            // The separator is added even when no H020 follows, so a kept line may end in "^".
            linha += QLatin1Char('^');
            if (motivo > 1 || p.InventarioH020) {
                const Decimal aliq = f("aliq_icms").AsDecimal();
                // The base comes from the unit value, not from the item's total, and is rounded
                // before the ICMS is taken from it. A unit value of 10.00 with 60 percent gives
                // 6.00, and a rate of 18 then gives 1.08. Without a positive rate both amounts are
                // zero.
                const Decimal base = aliq > 0 ? r2(PorCento(f("vl_uni").AsDecimal(), f("Perc_BC_Icms").AsDecimal())) : Decimal();
                ++e.contador(QStringLiteral("H"));
                linha += linhaRegistro(e, QStringLiteral("H020"), {f("CST").AsString(), vlr_sped(base), vlr_sped(r2(PorCento(base, aliq)))});
            }
            e.guardaLinha(QStringLiteral("H010_1"), linha);
        }
        // Every H010 has its H005, also when the stock is worth nothing.
        if (e.contador(QStringLiteral("H")) > 0) {
            // H005 counts itself: two items with H020 make 4 lines, and this one brings the
            // counter to 5. It is kept after the items because its total is known only now.
            ++e.contador(QStringLiteral("H"));
            // DT_INV is the inventory's own date (the last day of its book's month); without one,
            // the end of the file's period.
            const QString data = dataEfd(dataInventario.isValid() ? dataInventario : p.DataFinal);
            e.guardaLinha(QStringLiteral("H005_1"),
                        linhaRegistro(e, QStringLiteral("H005"), {data, vlr_sped(estado.ValorInventario), PreencheZeros(motivo, 2)}));
        }
    });
}

// Keeps its own total and leaves `ValorInventario` alone. The ST credit is added to the
// accumulator without clearing it first, so this is to run once per EstadoFiscal.
void Dados_inventario_FC_ST(EscritorEfd& e, EstadoFiscal& estado)
{
    const ParametrosEscrita& p = e.parametros;
    vk::db::MemTable& inv = e.registros.tblInventarioIcmST;
    QString posicao, referente;
    comPosicao("inventário ST", posicao, referente, [&] {
        Decimal total;
        // The block H counter cannot tell whether this inventory had rows, as it may already hold
        // the lines of the first one.
        bool algum = false;
        for (inv.First(); !inv.Eof(); inv.Next()) {
            e.Porcento(QLatin1Char('C'));
            const auto f = [&inv](const char* n) { return inv.FieldByName(QLatin1String(n)); };
            posicao = QStringLiteral("INV - ") + QString::number(inv.RecNo());
            referente = QStringLiteral("COD: ") + f("cod_item").AsString();
            // A row without positive quantity and cost is left out altogether: no line, no count,
            // nothing in the total or in the ST credit.
            if (f("qtd").AsDecimal() <= 0 || f("vlr_custo").AsDecimal() <= 0) continue;
            algum = true;
            const Decimal item = f("vl_item").AsDecimal();
            // H010 and H020 are kept joined as one text but are two lines of the block, so both
            // are counted here.
            e.contador(QStringLiteral("H")) += 2;
            soma(total, item);
            soma(estado.apuracao.CreditoInventarioST, f("vlr_cred").AsDecimal());
            const QString h010 = linhaRegistro(e, QStringLiteral("H010"), {f("cod_item").AsString(), f("unidade").AsString(),
                                                                           qtd3(f("qtd").AsDecimal()), vlr_sped(f("vlr_custo").AsDecimal()),
                                                                           vlr_sped(item), QStringLiteral("0"), QString(), QString(),
                                                                           contaInventarioCompleta(p) ? p.Ctb_CC.trimmed() : QString(),
                                                                           vlr_sped(item)});
            const QString h020 = linhaRegistro(e, QStringLiteral("H020"), {f("cst").AsString(), vlr_sped(item), vlr_sped(f("vlr_cred").AsDecimal())});
            e.guardaLinha(QStringLiteral("H010_2"), h010 + QLatin1Char('^') + h020);
        }
        if (algum) {
            ++e.contador(QStringLiteral("H"));
            // The opening stock is dated the day before the period: a period from 01/03/2019 gives
            // 28/02/2019.
            e.guardaLinha(QStringLiteral("H005_2"),
                        linhaRegistro(e, QStringLiteral("H005"), {dataEfd(p.DataInicial.addDays(-1)), vlr_sped(total), QStringLiteral("05")}));
        }
    });
}

void LineBloco_K(EscritorEfd& e)
{
    const ParametrosEscrita& p = e.parametros;
    // From layout 017 the block declares its kind: stock positions only.
    if (versaoDaExecucao(e) >= QLatin1String("017")) escreveRegistro(e, QStringLiteral("K010"), {QStringLiteral("2")});
    escreveRegistro(e, QStringLiteral("K100"), {dataEfd(p.DataInicial), dataEfd(p.DataFinal)});
    vk::db::MemTable& k = e.registros.tblBlocoK;
    // The index decides the order of the K200 lines, grouping them by ind_est, and stays set on
    // the shared table afterwards.
    k.setIndexFieldNames(QStringLiteral("ind_est"));
    for (k.First(); !k.Eof(); k.Next()) {
        const int tipo = k.FieldByName(QStringLiteral("tipo_item")).AsInteger();
        // Types 7, 8 and 9, and those outside 0 to 10, get no K200.
        if (!((tipo >= 0 && tipo <= 6) || tipo == 10)) continue;
        escreveRegistro(e, QStringLiteral("K200"), {dataEfd(p.DataFinal), k.FieldByName(QStringLiteral("cod_item")).AsString(),
                                                    qtd3(k.FieldByName(QStringLiteral("qtd")).AsDecimal()),
                                                    k.FieldByName(QStringLiteral("ind_est")).AsString(),
                                                    k.FieldByName(QStringLiteral("cod_part")).AsString()});
    }
}

void LineBloco_Gerar_dados_1920(EscritorEfd& e, EstadoFiscal& estado)
{
    ApuracaoIcms& a = estado.apuracao;
    const ParametrosEscrita& p = e.parametros;
    // The presumed ICMS-ST sub-assessment is RS's (its decree and codes): none in another state's file.
    if (p.UfEmpresa.trimmed().toUpper() != QLatin1String("RS")) return;
    TdtmNFE& nfe = e.sped().nfe();
    const int mes = p.DataInicial.month();
    const QString janela = chaveJanelaST(mes);
    Decimal terco;
    // A credit from this run's own stock wins over the kept one. The whole credit is kept, not its
    // third, so that the later months of the window can divide it again: 300.00 in March gives a
    // third of 100.00 and keeps 300.00; April, with no stock credit of its own, reads 300.00 under
    // the same key and gets 100.00 too.
    if (a.CreditoInventarioST > 0) {
        terco = a.CreditoInventarioST.divide(3, 2);
        estado.creditoEstoqueAGuardar = EstadoFiscal::CreditoEstoque{janela, a.CreditoInventarioST};
    } else if (const auto guardado = creditoGuardadoST(e, janela)) {
        a.CreditoInventarioST = *guardado;
        terco = a.CreditoInventarioST.divide(3, 2);
    }

    // The kept lines are read before anything is written, because whether there are any helps
    // decide if the sub-assessment exists at all.
    QStringList guardadas;
    {
        vk::db::Query q(nfe.dtbNFE, QStringLiteral("select ") + kLinhaLida + QStringLiteral(" from EFDCONSOLIDA where CHAVE starting with 'ST' order by N_REG"), {}, &nfe.ibtNFE);
        for (q.Open(); !q.Eof(); q.Next()) guardadas << q.FieldByName(QStringLiteral("LINE")).AsString();
    }
    if (terco <= 0 && guardadas.isEmpty()) return;

    const auto reg = [&e](const char* r, const QStringList& campos) { escreveRegistro(e, QLatin1String(r), campos); };
    reg("1900", {QStringLiteral("3"), QStringLiteral("Decreto 54.308/2018 ICM ST - Imposto Presumido")});
    reg("1910", {dataEfd(p.DataInicial), dataEfd(p.DataFinal)});
    a.StSaidas = r2(a.StSaidas);
    a.StEntradas = r2(a.StEntradas);
    // The two are the same difference with opposite signs, so once negatives are cleared at most
    // one is left. A third of 100.00 with entries of 50.00 and exits of 120.00 gives a credit of
    // 30.00 and no debit; exits of 200.00 give a debit of 50.00 and no credit.
    Decimal credito = r2((terco + a.StEntradas) - a.StSaidas), debito = r2(a.StSaidas - (terco + a.StEntradas));
    if (credito < 0) credito = Decimal();
    if (debito < 0) debito = Decimal();
    const QString z = QStringLiteral("0");
    reg("1920", {z, vlr_sped(a.StSaidas), vlr_sped(credito), z, vlr_sped(r2(terco + a.StEntradas)), z, z, vlr_sped(debito), vlr_sped(debito),
                 z, z, z});
    if (terco > 0) {
        // The part follows the month's place in its window: April is the second month of March to
        // May, hence "2/3". Outside March to August the text stays empty.
        const QString parcela = (mes == 3 || mes == 6) ? QStringLiteral("1/3") : (mes == 4 || mes == 7) ? QStringLiteral("2/3")
                                : (mes == 5 || mes == 8)                     ? QStringLiteral("3/3")
                                                                             : QString();
        reg("1921", {QStringLiteral("RS021920"), parcela, vlr_sped(terco)});
    }
    // These lines were built earlier and go out as they stand. They do not pass through
    // escreveRegistro, so the block 1 counter is raised by hand.
    for (const QString& l : guardadas) {
        e.Porcento(QLatin1Char('C'));
        e.EscreveLinha(l);
        ++e.contador(QStringLiteral("1"));
    }
    // At most one of these two adjustments is written, and neither when the exits equal the third
    // plus the entries.
    if (debito > 0) reg("1921", {QStringLiteral("RS041921"), QString(), vlr_sped(debito)});
    if (credito > 0) reg("1921", {QStringLiteral("RS011921"), QString(), vlr_sped(credito)});
}

} // namespace vk::efd
