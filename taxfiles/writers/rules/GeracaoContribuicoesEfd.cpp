/*
 * Writes the EFD-Contribuições text file of one period. preparaContribuicoes has to run first: it
 * sets the flags, the separator and the participants, and through marcaExecucao clears the tallies
 * and assessments. escreveArquivoContribuicoes then goes through the blocks in order, calling the
 * document writers handed over in OpcoesContribuicoes. They all share one EscritorEfd, whose
 * estado carries the regime, the tallies and the earlier credits from step to step.
 * mensagemFinalContribuicoes runs last, on the tallies that remain in that state.
 */
#include "GeracaoContribuicoesEfd.h"

#include "AuxiliaresEfd.h"
#include "Bloco0Efd.h"
#include "BlocoAEfd.h"
#include "BlocoCContribuicoesEfd.h"
#include "BlocoDEfd.h"
#include "BlocoFEfd.h"
#include "BlocoMEfd.h"
#include "LinhaEfd.h"

#include <taxfiles/sped/rules/dtmSped.h>

#include <base/frmfuncvkq.h>
#include <data/dtmClientes.h>
#include <platform/db/MemTable.h>

#include <platform/os/Drives.h>

#include <QDir>
#include <QRegularExpression>

namespace vk::efd {

namespace {

QString primeiro(const QString& texto)
{
    // Keeps just the code of a setting that may carry more text after it: " 2 - x" gives "2", and
    // an empty text gives an empty one, which matches no regime.
    return texto.trimmed().left(1);
}

void bloco0(EscritorEfd& e, const OpcoesContribuicoes& o)
{
    Line0000(e, o.versao);
    EscreveRegistro(e, QStringLiteral("0"), QStringLiteral("0001"), {QStringLiteral("0")});
    Line0100(e);
    Line0110(e);
    Line0111(e);
    // The unit question travels with the options because this writer may have to ask for a unit's
    // name.
    Line0140(e, o.pergunta);
    FechaBloco(e, QStringLiteral("0"));
}

// Every block of the layout opens and closes, an empty one with IND_MOV 1 (block I belongs to
// financial institutions: always empty here).
void blocoVazio(EscritorEfd& e, const QString& bloco)
{
    AbreBloco(e, bloco, false);
    FechaBloco(e, bloco);
}

void blocoP(EscritorEfd& e)
{
    const QString p = QStringLiteral("P");
    // Block P depends on the same switch as 0145; without it the block still opens and closes, but
    // empty.
    if (!e.estado.gera0145) {
        blocoVazio(e, p);
        return;
    }
    const ParametrosEscrita& par = e.parametros;
    vk::db::MemTable& est = e.registros.tblB_0140;
    est.First();
    // The establishment is the first row of the 0140 table, so block P follows what block 0
    // listed; with no row there, the company's own CNPJ stands in.
    const QString cnpj = cnpjSped(est.Eof() ? par.CnpjEmpresa : est.FieldByName(QStringLiteral("cnpj")).AsString());
    const QString z = QStringLiteral("0");
    AbreBloco(e, p, true);
    EscreveRegistro(e, p, QStringLiteral("P010"), {cnpj});
    EscreveRegistro(e, p, QStringLiteral("P100"),
                    {dataSped(par.DataInicial), dataSped(par.DataFinal), z, QStringLiteral("99999999"), z, z, z, z, z,
                     contaSped(e), QString()});
    EscreveRegistro(e, p, QStringLiteral("P199"), {QString(), QStringLiteral("9")});
    EscreveRegistro(e, p, QStringLiteral("P200"),
                    {par.DataInicial.toString(QStringLiteral("MMyyyy")), z, z, z, z, QStringLiteral("299101")});
    FechaBloco(e, p);
}

} // namespace

EscritoresDocumentos escritoresDocumentos()
{
    EscritoresDocumentos w;
    w.blocoA = [](EscritorEfd& e) { LineA010(e); };
    w.blocoCTemLinhas = [](EscritorEfd& e, vk::db::Query* c500) { return BlocoCContribuicoesTemLinhas(e, c500); };
    w.blocoC = [](EscritorEfd& e, vk::db::Query* c500) { LineC010(e, c500); };
    w.blocoD = [](EscritorEfd& e, LancamentosDoPeriodo& q) {
        LineD010(e);
        // The two flags are the reverse of those the EFD ICMS/IPI file passes to the same writers
        // (false, true), so one pair of functions serves both files.
        LineD100(e, q.tblB_D100, true, false);
        LineD500(e, q.tblB_D500, true, false);
    };
    w.f120 = [](EscritorEfd& e, vk::db::Query& f120) { LineF120(e, f120); };
    w.f550 = [](EscritorEfd& e) { LineF550(e); };
    w.bloco1900 = [](EscritorEfd& e) { Line1900(e); };
    return w;
}

QString pastaSaida(const QString& configurada)
{
    // A setting made of blanks counts as none. The path is translated before the folder is made,
    // so the folder created is the one answered.
    const QString pasta = configurada.trimmed().isEmpty() ? vk::os::dataFolder() : vk::os::localPath(configurada.trimmed());
    QDir().mkpath(pasta);
    return pasta;
}

QString prefixoArquivo(const ParametrosEscrita& p)
{
    // The additional text names the file, never a folder: what a file name cannot hold goes.
    static const QRegularExpression proibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString prefixo = p.TextoAdicional;
    // Separators go first and leading dots after them: "../abr" becomes "..abr" and then "abr". In
    // the other order the dots of "/..abr" would survive, hidden behind the slash until it was
    // removed.
    prefixo.remove(proibidos);
    while (prefixo.startsWith(QLatin1Char('.'))) prefixo.remove(0, 1);
    return prefixo.trimmed();
}

QString nomeArquivoEfd(const ParametrosEscrita& p, const QString& tipo)
{
    // With no additional text, the kind "Efd_PC_Pva_" and January 2024 give "Efd_PC_Pva_", the
    // CNPJ's digits, then "_01012024_31012024.txt". The same company and period give the same name
    // again, which is why an earlier file may be there to protect.
    return prefixoArquivo(p) + tipo + SoNumeros(p.CnpjEmpresa) + QLatin1Char('_') + dataSped(p.DataInicial) + QLatin1Char('_')
           + dataSped(p.DataFinal) + QStringLiteral(".txt");
}

QString nomeArquivoContribuicoes(const ParametrosEscrita& p)
{
    return nomeArquivoEfd(p, QStringLiteral("Efd_PC_Pva_"));
}

void preparaContribuicoes(EscritorEfd& e, const OpcoesContribuicoes& o, LancamentosDoPeriodo& lancamentos)
{
    e.sped().dtmSpedCommit().exige();
    e.estado.creditoIcmsSt = o.creditoIcmsSt;
    e.estado.gera0145 = o.gera0145;
    e.Separador = QStringLiteral("|");
    // Fills the 0150 table from the hand-kept registers of the period and leaves their queries in
    // `lancamentos`, which escreveArquivoContribuicoes reads later for blocks C, D and F.
    Armazena_0150_Participante(e.sped(), lancamentos, e.registros.tblB_0150, e.parametros.DataInicial, e.parametros.DataFinal, true,
                               BuscaCidade_IBGE);
    marcaExecucao(e, true);
    e.estado.creditosPc = o.anteriores;
}

// The two run flags are set together so that they stay opposite. The PIS and COFINS assessments
// are emptied along with the tallies; otherwise a second run on the same writer would start from
// the sums of the first.
void marcaExecucao(EscritorEfd& e, bool contribuicoes)
{
    e.estado.execucaoPC = contribuicoes;
    e.estado.execucaoFiscal = !contribuicoes;
    e.estado.notasVenda = {};
    e.estado.notasCompra = {};
    e.estado.itensCupom = {};
    e.estado.itensNfce = {};
    e.estado.apuracaoPis = {};
    e.estado.apuracaoCofins = {};
}

QString escreveArquivoContribuicoes(EscritorEfd& e, const OpcoesContribuicoes& o, LancamentosDoPeriodo& lancamentos)
{
    const QString caminho = EscritorEfd::caminhoArquivo(o.pasta, nomeArquivoContribuicoes(e.parametros));
    // The version is padded to three digits, 6 becoming "006", and set before any line is written
    // so that the writers can consult it.
    e.estado.codVer = PreencheZeros(o.versao, 3);
    e.CriaArquivo(caminho);
    try {
        const EscritoresDocumentos& w = o.escritores;
        // Only cumulative, kept consolidated: the documents go to F550 and 1900, not to blocks A and C.
        const bool consolidado =
            primeiro(e.parametros.cod_inc_trib) == QLatin1String("2") && primeiro(e.parametros.cod_Ind_c_Escr) == QLatin1String("2");
        // The writers take no regime argument, so they can learn it only from this flag; it has to
        // be set before the first block.
        e.estado.cumulativoConsolidado = consolidado;

        bloco0(e, o);

        const QString a = QStringLiteral("A");
        AbreBloco(e, a, w.blocoA && !consolidado);
        if (w.blocoA) w.blocoA(e);
        FechaBloco(e, a);

        const QString c = QStringLiteral("C");
        vk::db::Query* c500 = &lancamentos.tblB_C500;
        // The opening line comes before the block's content, so whether there will be lines must
        // be known in advance. The probe answers that when there is one; without it, block C
        // counts as having data unless the run is consolidated.
        AbreBloco(e, c, w.blocoC && (w.blocoCTemLinhas ? w.blocoCTemLinhas(e, c500) : !consolidado));
        if (w.blocoC) w.blocoC(e, c500);
        FechaBloco(e, c);

        const QString d = QStringLiteral("D");
        // Block D needs both a writer and at least one row in D100 or D500; the same answer drives
        // the opening line and the call, so the two agree.
        const bool temD = w.blocoD && !(lancamentos.tblB_D100.IsEmpty() && lancamentos.tblB_D500.IsEmpty());
        AbreBloco(e, d, temD);
        if (temD) w.blocoD(e, lancamentos);
        FechaBloco(e, d);

        const QString f = QStringLiteral("F");
        const bool temF120 = w.f120 && !lancamentos.tblF120.IsEmpty();
        const bool temF = (consolidado && w.f550) || temF120;
        AbreBloco(e, f, temF);
        if (temF) {
            // F120 and F550 share one F010 mark, cleared here before either runs, so that the
            // second writer can tell whether the first already wrote the establishment line.
            e.estado.f010Escrito = false;
            if (w.f120) w.f120(e, lancamentos.tblF120);
            if (consolidado && w.f550) w.f550(e);
        }
        FechaBloco(e, f);

        blocoVazio(e, QStringLiteral("I"));

        const QString m = QStringLiteral("M");
        AbreBloco(e, m, true);
        // M100 to M400 deal with PIS and M500 to M800 with COFINS. They come after the document
        // blocks, once those have been through the shared state.
        LineM100_105(e);
        LineM200_210(e);
        LineM400_410(e);
        LineM500_505(e);
        LineM600_610(e);
        LineM800_810(e);
        FechaBloco(e, m);

        blocoP(e);

        const QString um = QStringLiteral("1");
        const bool tem1900 = consolidado && w.bloco1900;
        // Asked before opening the block, since credit control lines alone are enough to give
        // block 1 data, even outside the consolidated regime.
        const bool temControle = temControleCreditos(e);
        AbreBloco(e, um, tem1900 || temControle);
        if (temControle) Line1100_1500(e);
        if (tem1900) w.bloco1900(e);
        FechaBloco(e, um);

        e.Line9999();
        if (o.confirma) {
            // The file and its carry in one step, as the EFD ICMS/IPI file's.
            e.PoeArquivoNoLugar();
            // The new file already holds its name here. If the carry is refused, the earlier file
            // is put back before the exception goes on to the outer handler; MantemArquivo is
            // reached only after the confirmation succeeds.
            try {
                o.confirma(creditosPcATransportar(e));
            } catch (...) {
                e.DevolveAnterior();
                throw;
            }
            e.MantemArquivo();
        } else {
            e.FechaArquivo();
        }
    } catch (...) {
        // Any exception from a writer or from the confirmation passes here, and is thrown again so
        // that the caller doesn't take the run for a finished one.
        e.AbandonaArquivo();
        throw;
    }
    return caminho;
}

QString mensagemFinalContribuicoes(const EstadoEscrita& s, const QString& caminho,
                                   const std::function<QString(const vk::Decimal&)>& dinheiro)
{
    const auto linha = [&](const char* rotulo, const EstadoEscrita::Contagem& c) {
        // Twelve sales notes come out as "Notas de Venda = 12  R$ = 1.234,56", the amount written
        // the way `dinheiro` formats it.
        return QLatin1String(rotulo) + QString::number(c.quantidade) + QStringLiteral("  R$ = ") + dinheiro(c.valor);
    };
    return QStringList{QStringLiteral("Arquivo gerado com sucesso... "), caminho, QStringLiteral("com : "),
                       linha("Notas de Venda = ", s.notasVenda), linha("Notas de Compra = ", s.notasCompra),
                       linha("Itens de Cupom = ", s.itensCupom), linha("Itens de NFC-e = ", s.itensNfce)}
        .join(QLatin1Char('\n'));
}

} // namespace vk::efd
