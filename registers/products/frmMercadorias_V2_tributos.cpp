// Tax codes and outside product data of the product register (tax tab).
#include "frmMercadorias_V2.h"

#include "registers/products/rules/TributacaoProduto.h"
#include "registers/fiscal/frmBuscaNcm.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QDesktopServices>
#include <functional>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>

// Fills the tax codes of a product from search windows, from a purchase item or from data looked
// up by barcode, and checks the NFC-e rules at save. Handlers act on the product table only while
// it is in Insert or Edit state, and call vinculos().grava() before reading fields from it. New
// tax profiles are stored in an Operacao of their own, and the product receives their codes only
// when gravou confirms that operation. After a bulk fill the lists are reopened and the form is
// loaded again from the table.
const char* const TFrmMercadorias_V2::kPaginaNcmSefaz = "https://portalunico.siscomex.gov.br/classif/#/sumario?perfil=publico";

namespace {

bool emEdicao(vk::db::Table& t)
{
    return t.Active() && (t.State() == vk::db::DataSetState::Insert || t.State() == vk::db::DataSetState::Edit);
}

// Accepts a decimal comma or point: " 12,5 " becomes 12.5. Empty text or text that does not parse
// gives 0, which callers treat as no figure.
double numero(const QString& texto)
{
    bool ok = false;
    const double v = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

void TFrmMercadorias_V2::ligaEventosTributos()
{
    connect(btnConsultaNcm, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnConsultaNcmClick);
    connect(btnConsultaCest, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnConsultaCestClick);
    connect(btnConsultaNatReceita, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnConsultaNatReceitaClick);
    connect(btnConsultaNcmSefaz, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnConsultaNcmSefazClick);
    connect(btnConsultaListaServ, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnConsultaListaServClick);
    connect(btnDadosExternos, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnDadosExternosClick);
    aoSair(QStringLiteral("COD_NCM"), [this] { edtNcmExit(); });
    // edtNcmExit also looks up the CEST, but only when the NCM check is configured. Entering the
    // CEST field covers the other case.
    aoEntrar(QStringLiteral("COD_CEST"), [this] { addCest_se_nao_tem(); });
}

// ---- Searches ----

void TFrmMercadorias_V2::btnConsultaNcmClick()
{
    TfrmBuscaNcm busca(parametros().contexto, this);
    busca.configNcm();
    // Accepting the window with an empty result counts as no choice, and the product keeps its
    // code.
    if (vk::ui::execModal(busca) != QDialog::Accepted || busca.qryNcm().IsEmpty())
        return;
    // The code is handled as a number, so leading zeros are not kept: 01012100 becomes 1012100.
    // Eight digits are exact in a double, so the cast loses nothing.
    const auto ncm = static_cast<qint64>(busca.qryNcm().FieldByName(QStringLiteral("COD_NCM")).AsFloat());
    defineCampo(QStringLiteral("COD_NCM"), ncm);
}

void TFrmMercadorias_V2::btnConsultaCestClick()
{
    TfrmBuscaNcm busca(parametros().contexto, this);
    busca.configcest();
    if (vk::ui::execModal(busca) != QDialog::Accepted || busca.qryCest().IsEmpty())
        return;
    // The chosen code passes through textoCest, as it does in the purchase and barcode fills, so
    // the field gets the same form from each source.
    defineCampo(QStringLiteral("COD_CEST"), vk::produto::textoCest(busca.qryCest().FieldByName(QStringLiteral("COD_CEST")).AsString()));
}

void TFrmMercadorias_V2::btnConsultaNatReceitaClick()
{
    TfrmBuscaNatRec busca(parametros().contexto, this);
    if (vk::ui::execModal(busca) != QDialog::Accepted || busca.qryNatureza().IsEmpty())
        return;
    defineCampo(QStringLiteral("COD_NAT_REC"), busca.qryNatureza().FieldByName(QStringLiteral("COD_NAT_REC")).AsInteger());
}

void TFrmMercadorias_V2::btnConsultaNcmSefazClick()
{
    QDesktopServices::openUrl(QUrl(QLatin1String(kPaginaNcmSefaz)));
}

void TFrmMercadorias_V2::btnConsultaListaServClick()
{
    const QString arquivo = vk::os::programFolder() + QStringLiteral("/Codigo_lista_servico.pdf");
    // Tested beforehand so that the user gets a message when the PDF is absent from the program
    // folder, as the result of openUrl is not examined.
    if (!QFile::exists(arquivo)) {
        dialogos()->Confirma(QString::fromUtf8("Arquivo de lista de serviços não localizada."), QStringLiteral("Mensagem"), 3);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

// ---- NCM and CEST fields ----

void TFrmMercadorias_V2::edtNcmExit()
{
    if (!m_cfg.checaNcm || !emEdicao(*m_tabela))
        return;
    vinculos().grava();
    // The cut to 18 digits keeps the number within qint64; a longer one could overflow, and
    // toLongLong would then return 0 and look like a missing code.
    const qint64 ncm = SoNumeros(m_tabela->FieldByName(QStringLiteral("COD_NCM")).AsString()).left(18).toLongLong();
    // Both messages only warn. The typed code stays in the field and the CEST lookup still
    // follows.
    if (ncm == 0)
        dialogos()->Confirma(QString::fromUtf8("Código NCM não informado."), QStringLiteral("Mensagem"), 3);
    else if (!vk::produto::ncmConhecido(m_aplicativo, ncm))
        dialogos()->Confirma(QString::fromUtf8("Cóigo NCM não localizado. O mesmo sera recusado na emissão de NFE ou NFC-e"),
                            QStringLiteral("Mensagem"), 3);
    addCest_se_nao_tem();
}

void TFrmMercadorias_V2::addCest_se_nao_tem()
{
    if (!emEdicao(*m_tabela))
        return;
    vinculos().grava();
    // A CEST already present is kept. An empty field and one holding only zeros both convert to 0
    // and count as missing.
    if (SoNumeros(m_tabela->FieldByName(QStringLiteral("COD_CEST")).AsString()).toLongLong() != 0)
        return;
    const qint64 ncm = SoNumeros(m_tabela->FieldByName(QStringLiteral("COD_NCM")).AsString()).left(18).toLongLong();
    const QString cest = vk::produto::cestDoNcm(m_aplicativo, ncm);
    // When the NCM has no matching CEST the field is left alone.
    if (!cest.isEmpty())
        defineCampo(QStringLiteral("COD_CEST"), cest);
}

// ---- Profiles from tax figures ----

int TFrmMercadorias_V2::load_Trib_Icm(Operacao& op, const QString& tipo, const QString& cst, double reducao, double mva,
                                      double icmsSt, double icms)
{
    // Callers pass doubles read from the lookup table, while the rule works in decimals. The
    // configuration decides, through criaPerfilNaCompra, the last argument, just as in
    // preencheDaCompra.
    const auto d = [](double v) { return vk::Decimal::fromDouble(v); };
    return vk::produto::load_Trib_Icm(op, tipo, cst, d(reducao), d(mva), d(icmsSt), d(icms), vk::produto::criaPerfilNaCompra(parametros().contexto.atual(&Contexto::config)));
}

// Works inside the caller's operation, so the returned code should reach the product only after
// that operation is stored.
int TFrmMercadorias_V2::load_Trib_PC(Operacao& op, const QString& cst, const QString& cfop)
{
    return vk::produto::load_Trib_PC(op, cst, cfop);
}

void TFrmMercadorias_V2::add_cBenef(Operacao& op, const QString& cBenef, const QString& cstItem, int produto)
{
    vk::produto::add_cBenef(op, cBenef, cstItem, produto);
}

// ---- NFC-e rules at save ----

void TFrmMercadorias_V2::validaTributosAoSalvar()
{
    vk::db::Table& t = *m_tabela;
    vk::produto::ProdutoNfce p;
    // Gathers what the rule needs from three places: the product itself, its PIS/COFINS profile
    // for the CFOP, and its NFC-e profile for the CST and rate.
    p.tributoNfce = t.FieldByName(QStringLiteral("COD_TRI_NFCE")).AsInteger();
    p.servico = t.FieldByName(QStringLiteral("PRO_SERVICO")).AsString() == QLatin1String("T");
    p.temListaServico = t.FieldByName(QStringLiteral("COD_LIST_SERV")).AsInteger() != 0;
    vk::db::Query q(m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo);
    q.setSql(QStringLiteral("Select cfop_ecf from TRIBUTOS_PC where cod_trib = :c"));
    q.setParam(QStringLiteral("c"), t.FieldByName(QStringLiteral("COD_TRI_PC")).AsInteger());
    q.Open();
    // A product without a matching profile leaves cfopEcf at its initial value, and the rule still
    // runs.
    if (!q.IsEmpty())
        p.cfopEcf = q.FieldByName(QStringLiteral("cfop_ecf")).AsString();
    q.Close();
    // The same query object serves both lookups, so it is closed before the new text and parameter
    // are set.
    q.setSql(QStringLiteral("Select cst, icms_v from TRIBUTOS_ICM where cod_trib = :c"));
    q.setParam(QStringLiteral("c"), p.tributoNfce);
    q.Open();
    if (!q.IsEmpty()) {
        p.cstNfce = q.FieldByName(QStringLiteral("cst")).AsString();
        // The rate column of the ICMS profile is handed to the rule as the ISS rate.
        p.aliquotaIss = q.FieldByName(QStringLiteral("icms_v")).AsDecimal();
    }
    q.Close();
    // Each broken rule gives its own message, so the user sees them all rather than just the
    // first.
    for (const QString& m : vk::produto::rejeitadosNfce(p))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), m);
}

// ---- Pre-fill from a purchase item ----

void TFrmMercadorias_V2::preencheDaCompra()
{
    if (!emEdicao(*m_tabela))
        return;
    QStringList l = listaPreenchimento;
    // Padding a local copy makes each index up to 14 valid. With 12 entries, l[12] to l[14] are
    // empty texts, which numero turns into 0.
    while (l.size() < 15)
        l << QString();
    const QString nome = l[0].toUpper();
    vinculos().grava();
    defineCampo(QStringLiteral("NOM_MER"), nome);
    // The short name is the first 30 characters of the upper-cased name.
    defineCampo(QStringLiteral("APE_CUP"), nome.left(30));
    defineCampo(QStringLiteral("COD_BAR"), l[2]);
    defineCampo(QStringLiteral("COD_NCM"), SoNumeros(l[3]).left(18).toLongLong());
    defineCampo(QStringLiteral("COD_FOR"), SoNumeros(l[4]).toInt());
    defineCampo(QStringLiteral("UNI_MER"), l[5].toUpper());
    // Texts of one or two characters, such as a lone 0, are not taken as a CEST.
    if (l[6].length() > 2)
        defineCampo(QStringLiteral("COD_CEST"), vk::produto::textoCest(l[6]));
    // Stored with the product, at its save (its code may still change there).
    cBenefDaCompra = l[11];
    cstDaCompra = l[9];
    const double baseSt = numero(l[7]);
    // Written only when positive, so a purchase without this base does not overwrite the field
    // with zero.
    if (baseSt > 0)
        defineCampo(QStringLiteral("BASE_ICM_ST_RET"), baseSt);

    // With no nfe object in the context the regime counts as not normal, and the call on a null
    // pointer is avoided.
    const bool regimeNormal = parametros().contexto.atual(&Contexto::nfe) && parametros().contexto.atual(&Contexto::nfe)->RegimeTributacao(QString()) == 3;
    const auto d = [](double v) { return vk::Decimal::fromDouble(v); };
    // The rule turns the purchase's CST and figures into the CST, reduction and rates of the
    // profile, plus the CFOP used further down for PIS/COFINS.
    const vk::produto::PerfilCompra perfil =
        vk::produto::perfilDaCompra(l[9], regimeNormal, d(numero(l[10])), d(numero(l[8])), d(numero(l[14])));
    defineCampo(QStringLiteral("ICM_PROG"), perfil.icmProg);
    {
        // The profiles are kept at once, for this and the next products: the product takes
        // their codes only once they are stored.
        Operacao op(parametros().contexto);
        // Read once so that both profiles below follow the same setting. The enclosing braces end
        // the operation before the PIS/COFINS lookup, which goes through m_aplicativo.
        const bool cria = vk::produto::criaPerfilNaCompra(parametros().contexto.atual(&Contexto::config));
        // NFC-e and NF-e get separate profiles from identical figures; the MVA is passed as 0 in
        // both.
        const int nfce = vk::produto::load_Trib_Icm(op, QStringLiteral("NFCE"), perfil.cstPerfil, perfil.reducao, 0, perfil.icmsSt,
                                                    perfil.icms, cria);
        const int nfe = vk::produto::load_Trib_Icm(op, QStringLiteral("NFE"), perfil.cstPerfil, perfil.reducao, 0, perfil.icmsSt,
                                                   perfil.icms, cria);
        // If storing fails, the product keeps its earlier ICMS codes, while the name, barcode and
        // other values filled above remain.
        if (Tger_uteis::gravou(op)) {
            defineCampo(QStringLiteral("COD_TRI_NFCE"), nfce);
            defineCampo(QStringLiteral("COD_TRI_ICM"), nfe);
        }
    }
    if (!l[13].trimmed().isEmpty())
        defineCampo(QStringLiteral("COD_ANP"), SoNumeros(l[13]).toInt());
    // Stands outside the block above, so this code is set even when the ICMS profiles could not be
    // stored.
    defineCampo(QStringLiteral("COD_TRI_PC"), vk::produto::perfilPisCofinsDaCompra(m_aplicativo, perfil.cfop, d(numero(l[12]))));
    // The lists come before carrega, because the codes just set may belong to profiles added a
    // moment ago.
    abreListas();
    vinculos().carrega();
    focaCampo(QStringLiteral("COD_BAR"));
}

// ---- Outside product data ----

void TFrmMercadorias_V2::btnDadosExternosClick()
{
    Tger_uteis* const janela = dialogos();
    // The window pointer is tested here because load_cts_Ean takes it by reference.
    if (!biblioteca() || !janela || !emEdicao(*m_tabela))
        return;
    vinculos().grava();
    const QString barras = m_tabela->FieldByName(QStringLiteral("COD_BAR")).AsString().trimmed();
    // Without a barcode there is nothing to look up. A failed lookup also ends here, before any
    // field is changed.
    if (barras.isEmpty() || !biblioteca()->load_cts_Ean(barras, *janela))
        return;
    vk::db::MemTable& e = biblioteca()->tblEan;
    // Both helpers hold a reference to the lookup table and read its current row by column name.
    auto texto = [&e](const char* c) { return e.FieldByName(QLatin1String(c)).AsString(); };
    auto valor = [&e](const char* c) { return e.FieldByName(QLatin1String(c)).AsFloat(); };
    // An existing product shows the new data and asks before replacing its own. A product in
    // Insert state is filled without a question.
    if (m_tabela->State() == vk::db::DataSetState::Edit) {
        const QString quebra = QStringLiteral("\r\n");
        const QString msg = QString::fromUtf8("Dados novos para pré conferencia:\r\n\r\nNome: ") + texto("nome") + quebra +
                            QStringLiteral("Unidade: ") + texto("unidade") + quebra + QStringLiteral("NCM: ") + vk::produto::textoNcm(e.FieldByName(QStringLiteral("cod_ncm")).AsInt64()) + quebra +
                            QStringLiteral("CEST: ") + texto("cod_cest") + quebra + QStringLiteral("CST Icms: ") + texto("cst") + quebra +
                            QStringLiteral("% Icms: ") + texto("aIcms") + quebra + QStringLiteral("% Icms ST: ") + texto("aSt") + quebra +
                            QStringLiteral("% Mva: ") + texto("aMva") + quebra + QStringLiteral("CST - PC: ") + texto("cstPc") + quebra +
                            QStringLiteral("CFOP: ") + texto("cfop") + quebra + QString::fromUtf8("Código beneficio fiscal: ") +
                            texto("cBenef") + quebra + QStringLiteral("Peso bruto: ") + texto("peso_b") + quebra +
                            QStringLiteral("peso liquido: ") + texto("peso_L") + quebra;
        if (!dialogos()->Confirma(msg, QStringLiteral("Pergunta"), 12))
            return;
    }
    const QString nome = texto("nome");
    defineCampo(QStringLiteral("NOM_MER"), nome);
    defineCampo(QStringLiteral("APE_CUP"), nome.left(30));
    defineCampo(QStringLiteral("PESO_BRU"), valor("peso_b"));
    defineCampo(QStringLiteral("PESO_LIQ"), valor("peso_L"));
    defineCampo(QStringLiteral("UNI_MER"), texto("unidade"));
    defineCampo(QStringLiteral("COD_NCM"), e.FieldByName(QStringLiteral("cod_ncm")).AsInteger());
    // The CEST is replaced only by a positive code, so a lookup without one keeps what the product
    // has.
    if (e.FieldByName(QStringLiteral("cod_cest")).AsInteger() > 0)
        defineCampo(QStringLiteral("COD_CEST"), vk::produto::textoCest(e.FieldByName(QStringLiteral("cod_cest")).AsInteger()));
    const QString cst = texto("cst");
    // The profiles and the tax-benefit code are kept at once, in one operation; the product
    // being edited keeps its lock across the commit.
    Operacao op(parametros().contexto);
    // The same figures go to two profiles, one for each document type. These calls, the PIS/COFINS
    // profile and the benefit code share one operation, so they are stored together.
    const int nfce = load_Trib_Icm(op, QStringLiteral("NFCE"), cst, valor("aRed"), valor("aMva"), valor("aSt"), valor("aIcms"));
    const int nfe = load_Trib_Icm(op, QStringLiteral("NFE"), cst, valor("aRed"), valor("aMva"), valor("aSt"), valor("aIcms"));
    const int pc = load_Trib_PC(op, texto("cstPc"), texto("cfop"));
    // The benefit code is tied to the product's COD_RED and to the CST just looked up. The
    // purchase fill instead keeps its code in cBenefDaCompra until the save.
    add_cBenef(op, texto("cBenef"), cst, m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger());
    // On failure the three tax codes stay as they were, but the name, weights, unit and NCM set
    // above remain in the edited record.
    if (Tger_uteis::gravou(op)) {
        defineCampo(QStringLiteral("COD_TRI_NFCE"), nfce);
        defineCampo(QStringLiteral("COD_TRI_ICM"), nfe);
        defineCampo(QStringLiteral("COD_TRI_PC"), pc);
    }
    // Runs whether or not the operation was stored, since the other fields have changed and the
    // form must show them.
    abreListas();
    vinculos().carrega();
}
