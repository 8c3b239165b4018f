/*
 * Rewrites tax data in bulk through TarefaManutencao, which runs the body handed to it and returns
 * whether the work went through; only then is the closing message shown. The NFC-e job turns each
 * distinct icm_prog into a CST and rate by pure rules, has the finder translate that into a
 * profile code, and stores the code on the products. The coupon job later reads those stored
 * codes, so it depends on the NFC-e job having run first. The NCM and CEST reloads share one
 * helper, and a hook lets the schema upgrade run the NFC-e job by itself.
 */
#include "ManutencaoTributos.h"

#include <core/rules/PerfilTributario.h>
#include "TarefaManutencao.h"

#include <base/AvisoAbertura.h>
#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <schema/AtualizacaoDados.h>

#include <QDir>
#include <QFile>

namespace vk::toolbox {

namespace {

const QString kNfce = QStringLiteral("NFCE");

// The company's regime: the first emitter row of CONFIGNFE, 3 the normal one.
bool regimeNormal()
{
    // Without the fiscal data module the answer is false, the same as for a regime other than 3,
    // so the simplified codes would be chosen. AjustaTribNfce asks for the fiscal database before
    // it calls this.
    return dtmNFE && dtmNFE->RegimeTributacao(QString()) == 3;
}

// Does not look at `valido`: callers must test it first, or an empty CST would go to the finder.
int perfilDoFinder(const PerfilNfce& p)
{
    return load_Trib_Icm(*dtmAplicativo, kNfce, p.cst, p.icms, 0, 0);
}

} // namespace

// Pure rule without database access. With the normal regime, code 3 at rate 18 gives CST "000"
// with 18; outside it the same input gives "0102" with rate 0, as the rate is then dropped.
PerfilNfce perfilNfceDoCodigoFiscal(int codProg, const vk::Decimal& aliquota, bool normal)
{
    if (codProg <= 15) {
        // A zero or negative rate yields a profile with `valido` false, which the caller stores as
        // 0 so that the fallback step picks the product up.
        if (aliquota <= vk::Decimal()) return {};
        return normal ? PerfilNfce{true, QStringLiteral("000"), aliquota} : PerfilNfce{true, QStringLiteral("0102"), 0};
    }
    // Codes 16 to 18 ignore the rate passed in: code 17 with rate 12 still gives rate 0, and 16
    // always gives 18. Only codes from 19 up keep the rate of the table.
    switch (codProg) {
    case 16: return {true, normal ? QStringLiteral("060") : QStringLiteral("0500"), 18};
    case 17: return {true, normal ? QStringLiteral("040") : QStringLiteral("0103"), 0};
    case 18: return {true, normal ? QStringLiteral("041") : QStringLiteral("0400"), 0};
    default: return {true, normal ? QStringLiteral("999") : QStringLiteral("9999"), aliquota};
    }
}

PerfilNfce perfilNfcePadrao(bool normal)
{
    return {true, normal ? QStringLiteral("040") : QStringLiteral("0103"), 0};
}

bool btnAjustaTribNfce(QProgressBar* barra)
{
    if (!TarefaManutencao().pergunta(QStringLiteral("Ajustar tributos para NFCE ?"))) return false;
    return AjustaTribNfce(barra);
}

// Works per rate code, not per product: one update covers all products sharing an icm_prog, then a
// last update fills those left at 0 or null. The order matters, since the fallback relies on the
// zeros written by the loop.
bool AjustaTribNfce(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    // The company's regime is read from the fiscal database: it must be there.
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo(), TarefaManutencao::nfe()}, [](TarefaManutencao& t) {
        TdtmAplicativo& m = *dtmAplicativo;
        const bool normal = regimeNormal();

        QStringList codigos;
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("Select distinct icm_prog from mercadorias"));
        // The codes are collected before any update because `q` is reused for the rate lookup
        // inside the loop. Products with a null icm_prog are not in the list and can only be
        // reached by the fallback.
        for (q.Open(); !q.Eof(); q.Next())
            if (!q.Fields(0).IsNull()) codigos << q.Fields(0).AsString();
        q.Close();

        // One step per rate code plus one for the fallback update: 12 codes make 13 steps.
        t.iniciaProgresso(codigos.size() + 1);
        for (const QString& codigo : codigos) {
            // Counted before the lookup so that a skipped code still moves the bar.
            t.passo();
            // A rate code missing from the rate table is left alone.
            if (!m.SelectFileQry(q, QStringLiteral("ALIQUOTAS"), QStringLiteral("COD_PROG = :c"),
                                 QStringLiteral("COD_PROG, ALIQUOTA"), {{QStringLiteral("c"), codigo}}))
                continue;
            const vk::Decimal aliquota = q.FieldByName(QStringLiteral("ALIQUOTA")).AsDecimal();
            q.Close();
            // Text that is not a number converts to 0 and so follows the rule for codes up to 15.
            const PerfilNfce perfil = perfilNfceDoCodigoFiscal(codigo.trimmed().toInt(), aliquota, normal);
            // 0 means "no profile". It overwrites whatever the products had, which hands them to
            // the fallback below.
            const int tributo = perfil.valido ? perfilDoFinder(perfil) : 0;
            // Matches on the code exactly as read from the products; the trimmed form serves only
            // to choose the profile.
            m.UPDATEFILE(QStringLiteral("mercadorias"), QStringLiteral("cod_tri_Nfce = :t"), QStringLiteral("icm_prog = :p"),
                         {{QStringLiteral("t"), tributo}, {QStringLiteral("p"), codigo}});
        }

        // Products still without a profile (none set yet counts as 0) get the fallback one.
        const int padrao = perfilDoFinder(perfilNfcePadrao(normal));
        // Also catches products whose rate code was skipped above or for which the finder returned
        // 0, as long as their stored profile is 0 or null.
        m.UPDATEFILE(QStringLiteral("mercadorias"), QStringLiteral("cod_tri_Nfce = :t"),
                     QStringLiteral("cod_tri_Nfce = 0 or cod_tri_Nfce is null"), {{QStringLiteral("t"), padrao}});
        t.passo();
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Ok Tributos NFCE"));
    return ok;
}

// Loads the tax values of all qualifying products first, then issues one update per product over
// its coupon items in the period. Products without sales in the period simply match no item.
bool AjustaTribNfceCupom(const QDate& inicio, const QDate& fim, QProgressBar* barra,
                         const std::function<void(int codigo)>& mostraProduto)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Ajustar Tributos para periodo selecionado"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao& t) {
        TdtmAplicativo& m = *dtmAplicativo;
        struct Tributos {
            int codigo;
            // Column names and their new values in alternation, the form in which
            // UPDATEFILE_Matriz receives them; an entry added or removed alone would shift all
            // pairs after it.
            QStringList pares;
        };
        // Only products that have both an NFC-e and a PIS/COFINS profile.
        QList<Tributos> produtos;
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("Select m.cod_red, t.cst, t.icms_v, t.icms_st, cf.pc_ecf, cf.cfop_ecf, cf.aliq_pis_v, cf.aliq_cofins_v"));
        q.addLine(QStringLiteral("from mercadorias m, TRIBUTOS_ICM t, TRIBUTOS_Pc cf"));
        // The inner joins drop a product whose NFC-e or PIS/COFINS code has no row in its profile
        // table, so its coupon items keep their present values.
        q.addLine(QStringLiteral("Where m.cod_tri_nfce = t.cod_trib"));
        q.addLine(QStringLiteral("and     m.cod_tri_pc = cf.cod_trib"));
        q.addLine(QStringLiteral("order by m.cod_red"));
        for (q.Open(); !q.Eof(); q.Next()) {
            produtos.append({q.FieldByName(QStringLiteral("cod_red")).AsInteger(),
                             {QStringLiteral("cfop_nfce"), SoNumeros(q.FieldByName(QStringLiteral("cfop_ecf")).AsString()),
                              QStringLiteral("cst_pc"), q.FieldByName(QStringLiteral("pc_ecf")).AsString().left(2),
                              QStringLiteral("cst_icms"), q.FieldByName(QStringLiteral("cst")).AsString(),
                              QStringLiteral("aliq_pis"), q.FieldByName(QStringLiteral("aliq_pis_v")).AsDecimal().toShortString(),
                              QStringLiteral("aliq_cofins"),
                              q.FieldByName(QStringLiteral("aliq_cofins_v")).AsDecimal().toShortString(),
                              QStringLiteral("aliq_icms"), q.FieldByName(QStringLiteral("icms_v")).AsDecimal().toShortString(),
                              QStringLiteral("aliq_icms_st"),
                              q.FieldByName(QStringLiteral("icms_st")).AsDecimal().toShortString()}});
        }
        q.Close();

        t.iniciaProgresso(1000);
        for (const Tributos& p : produtos) {
            // The callback defaults to empty, and calling an empty std::function throws, hence the
            // test.
            if (mostraProduto) mostraProduto(p.codigo);
            m.UPDATEFILE_Matriz(QStringLiteral("Itenscupom"), QStringLiteral("cod_mer = :c and data_cupom >= :ini and data_cupom <= :fim"),
                                p.pares,
                                {{QStringLiteral("c"), p.codigo}, {QStringLiteral("ini"), inicio}, {QStringLiteral("fim"), fim}});
            t.passo();
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Ok Ajusters"));
    return ok;
}

namespace {

// One reload of the schema upgrade run by hand: the warning question, the routine (with the
// please-wait window when asked), then the closing message. A reference file that is missing
// ends the job as failed, never as done.
bool recarga(const QString& pergunta, const QString& pasta, const QString& arquivo, bool aguarde,
             const std::function<void(vk::schema::AtualizacaoDados&)>& rotina, const QString& fim)
{
    if (!MensagemAtencao(pergunta)) return false;
    vk::schema::AtualizacaoDados atualizacao;
    // Must come before the file check, which builds its path from this folder. An empty argument
    // keeps the folder AtualizacaoDados starts with.
    if (!pasta.isEmpty()) atualizacao.pastaPrograma = pasta;
    if (!arquivo.isEmpty()) {
        const QString caminho = QDir(atualizacao.pastaPrograma).filePath(arquivo);
        // Checked before the wait window opens and the job starts, so a missing file leaves
        // nothing to undo.
        if (!QFile::exists(caminho)) {
            vk::ui::ShowMessage(TarefaManutencao::mensagemFalha(QStringLiteral("Falta arquivo: ") + caminho));
            return false;
        }
    }
    if (aguarde) AvisoAberturaMostra();
    TarefaManutencao tarefa;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao&) { rotina(atualizacao); });
    // Hidden on success and failure alike, and before the closing message so that the two do not
    // overlap.
    if (aguarde) AvisoAberturaEsconde();
    if (ok) vk::ui::ShowMessage(fim);
    return ok;
}

} // namespace

bool ReimportarNcm2016(const QString& pastaPrograma)
{
    return recarga(QStringLiteral("Importar codigos da tabela de NCM 2016 ?"), pastaPrograma, QStringLiteral("Tabela_ncm_2016.TXT"),
                   false, [](vk::schema::AtualizacaoDados& a) { a.Reimportar_Tabela_NCM_2016_TXT(); },
                   QStringLiteral("Processo de importacao OK"));
}

bool ProcessarNcmInvalido2017(const QString& pastaPrograma)
{
    // The empty file name skips the existence check, as this routine is not tied to one reference
    // file here; ProcessarCest2018 does the same.
    return recarga(QStringLiteral("Processar NCM de mercadorias?"), pastaPrograma, QString(), true,
                   [](vk::schema::AtualizacaoDados& a) { a.Reprocessa_ncm_mercadorias(); }, QStringLiteral("Processo de NCM OK"));
}

bool ReimportarNcm2017(const QString& pastaPrograma)
{
    return recarga(QStringLiteral("Importar codigos da tabela de NCM 2017?"), pastaPrograma, QStringLiteral("Tabela_ncm_2017.TXT"),
                   true, [](vk::schema::AtualizacaoDados& a) { a.Reimportar_Tabela_NCM_2017_TXT(); },
                   QStringLiteral("Processo de importacao OK"));
}

bool ProcessarCest2018(const QString& pastaPrograma)
{
    return recarga(QStringLiteral("Processar Codigo CEST de mercadorias 2018?"), pastaPrograma, QString(), true,
                   [](vk::schema::AtualizacaoDados& a) { a.Reprocessa_Cest_mercadorias_2018(); },
                   QStringLiteral("Processo de CEST OK"));
}

// AjustaTribNfce reports failure by returning false, which a hook without a result cannot pass on,
// so the hook turns it into an exception.
void registraGanchoAjustaTribNfce()
{
    // A job that did not finish must end the upgrade step as failed, so it is run again.
    vk::schema::ganchosPadrao().ajustaTribNfce = [] {
        if (!AjustaTribNfce()) throw vk::db::DbError(QStringLiteral("AjustaTribNfce não concluído"));
    };
}

} // namespace vk::toolbox
