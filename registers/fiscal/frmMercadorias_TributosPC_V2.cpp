/*
 * Runs the screen for the PIS/COFINS codes on top of the generic register form, which receives its
 * list query, key, texts and delete guard from parametrosPc. The rates and labels are bound to the
 * edit row, while the two combos are filled by hand when a row is opened and read back in
 * validaCampos. That method hands the values to regraTributoPc and keeps the outcome in
 * m_correcoes without touching the row. antesDeGravar then copies that outcome into the row, so it
 * relies on validaCampos having run first.
 */
#include "frmMercadorias_TributosPC_V2.h"

#include "registers/fiscal/rules/TributosRegras.h"

#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Works as a plain function pointer because colunaGrade is a static member of the base form.
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosPc(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    using namespace vk::tributos;
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMercadorias_TributosPC_V2");
    p.titulo = QStringLiteral("Cadastro de tributos de PIS/COFINS");
    p.palavra = QStringLiteral("tributo PC");
    p.conexao = &a;
    p.contexto = ctx;
    // The whole context is copied first and its application set afterwards; in the opposite order
    // the copy would overwrite the pointer.
    p.contexto.aplicativo = &a;
    // The table and the application are kept by address and used again on every edit and save, so
    // both must outlive the form.
    p.tabela = &tabela;
    // The parts are positional: select, where, five empty slots, then the order. rdb$db_key is
    // Firebird's own row identifier, and the always true (1=1) lets further conditions be joined
    // with "and".
    p.sqlBrowse = {QStringLiteral("Select t.rdb$db_key chave_linha, t.* From TRIBUTOS_PC t"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by t.cod_trib")};
    p.campoChave = QStringLiteral("COD_TRIB");
    p.perguntaSalvar = QStringLiteral("Confirma tributo?");
    p.perguntaEliminar = QStringLiteral("Eliminar tributo?");
    // Names the product column that refers to a code, with the message that belongs to such a
    // link.
    p.guardas = {{QStringLiteral("MERCADORIAS"), QStringLiteral("COD_TRI_PC"), QString::fromUtf8(kMsgVinculoPc)}};
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_TRIB"), 60),
                 coluna(QString::fromUtf8("Descrição"), QStringLiteral("DESC_TRIB"), 280),
                 coluna(QStringLiteral("PIS / COFINS - ECF"), QStringLiteral("PC_ECF"), 220),
                 coluna(QStringLiteral("CFOP - ECF"), QStringLiteral("CFOP_ECF"), 80),
                 coluna(QStringLiteral("% PIS"), QStringLiteral("ALIQ_PIS_V"), 80),
                 coluna(QStringLiteral("% COFINS"), QStringLiteral("ALIQ_COFINS_V"), 80)};
    return p;
}

// The combo's item whose text begins with the stored value (stored texts are cut to their column).
int itemDoValor(const QComboBox* c, const QString& valor)
{
    // A blank value has to leave here with -1: every text starts with an empty string, so the loop
    // would otherwise pick the first item.
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return -1;
    // The first match wins, which is enough because no two items of a list share their leading
    // code. A stored "5.102" stops at index 1 of the CFOP list, and "04" at index 2 of the
    // situations.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(v))
            return i;
    return -1;
}

} // namespace

// Built on the first call and shared from then on, so the returned reference stays valid. Rows may
// hold a cut copy of these texts, and itemDoValor finds them by prefix: rewording an item would
// leave such rows without a selection.
const QStringList& TfrmMercadorias_TributosPC_V2::situacoes()
{
    static const QStringList l{QStringLiteral("01 = ( tributavel / aliquota normal )"),
                               QStringLiteral("02 = ( tributavel / aliquota diferenciada )"),
                               QStringLiteral("04 = ( tributavel monofasica aliq zero )"),
                               QStringLiteral("05 = ( tributavel por Substituicao Trib )"),
                               QStringLiteral("06 = ( tributavel aliq zero )"),
                               QStringLiteral("07 = ( isenta da contribuicao )"),
                               QStringLiteral("08 = ( sem incidencia da contribuicao )"),
                               QStringLiteral("09 = ( com suspensao da contribuicao )"),
                               QStringLiteral("49 = ( outras operacoes de Saida )"),
                               QStringLiteral("99 = ( outras operacoes )")};
    return l;
}

// Each item begins with its CFOP in the form the column keeps, "5.102" for instance; that prefix
// is what ties a stored row back to its line.
const QStringList& TfrmMercadorias_TributosPC_V2::cfops()
{
    static const QStringList l{
        QString::fromUtf8("5.101 - Venda produção do estabelecimento;"),
        QString::fromUtf8("5.102 - Venda de mercadoria de terceiros;"),
        QString::fromUtf8("5.103 - Venda produção do estabelecimento efetuada fora do estabelecimento"),
        QString::fromUtf8("5.104 - Venda de mercadoria de terceiros efetuada fora do estabelecimento"),
        QString::fromUtf8("5.115 - Venda de mercadoria de terceiros, recebida anteriormente"),
        QString::fromUtf8("5.403 - Venda de mercadoria de terceiros, em operacao com merc. sujeita a ST, como contribuinte substituto."),
        QString::fromUtf8("5.405 - Venda de mercadoria de terceiros sujeita a ST, contribuinte substituído"),
        QString::fromUtf8("5.656 - Venda de combustível ou lubrificante"),
        QString::fromUtf8("5.667 - Venda de combustível ou lubrificante a consumidor fora do estado"),
        QString::fromUtf8("5.933 - Prestação de serviço tributado pelo ISSQN"),
        QString::fromUtf8("5.949 - Pagamento de contas")};
    return l;
}

TfrmMercadorias_TributosPC_V2::TfrmMercadorias_TributosPC_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblTributosPC, QWidget* parent)
    : TfrmCadastroPadrao(parametrosPc(ctx, aplicativo, tblTributosPC), parent)
{
    setWindowTitle(QStringLiteral("Tributos de PIS / COFINS - ECF"));
}

void TfrmMercadorias_TributosPC_V2::montaRegistro()
{
    // The button comes from the base form and must exist before this method runs; only its object
    // name changes here.
    btnCancelar->setObjectName(QStringLiteral("btnCancela"));
    auto* l = new QFormLayout(pnlRegistro);
    lblCodigo = new QLabel(pnlRegistro);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    lblDescricao = new QLabel(pnlRegistro);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    edtPC_ECF = new QComboBox(pnlRegistro);
    edtPC_ECF->setObjectName(QStringLiteral("edtPC_ECF"));
    edtPC_ECF->addItems(situacoes());
    edtPC_ECF->setMaximumWidth(420);
    edtCfop = new QComboBox(pnlRegistro);
    edtCfop->setObjectName(QStringLiteral("edtCfop"));
    edtCfop->addItems(cfops());
    edtCfop->setMaximumWidth(620);
    edtAliqPis = new QLineEdit(pnlRegistro);
    edtAliqPis->setObjectName(QStringLiteral("edtAliqPis"));
    edtAliqPis->setMaximumWidth(110);
    edtAliqCofins = new QLineEdit(pnlRegistro);
    edtAliqCofins->setObjectName(QStringLiteral("edtAliqCofins"));
    edtAliqCofins->setMaximumWidth(110);
    l->addRow(QString::fromUtf8("Código"), lblCodigo);
    l->addRow(QString::fromUtf8("Descrição"), lblDescricao);
    l->addRow(QStringLiteral("PIS / COFINS - ECF"), edtPC_ECF);
    l->addRow(QStringLiteral("CFOP - ECF"), edtCfop);
    l->addRow(QString::fromUtf8("Alíquota de PIS"), edtAliqPis);
    l->addRow(QString::fromUtf8("Alíquota de COFINS"), edtAliqCofins);
    // The description is bound to a label because nobody types it: the rule produces it and the
    // save stores it. The two rate edits write straight into the row, which is where validaCampos
    // reads them.
    vinculos().vincula(lblCodigo, QStringLiteral("COD_TRIB"));
    vinculos().vincula(lblDescricao, QStringLiteral("DESC_TRIB"));
    vinculos().vincula(edtAliqPis, QStringLiteral("ALIQ_PIS_V"));
    vinculos().vincula(edtAliqCofins, QStringLiteral("ALIQ_COFINS_V"));
}

void TfrmMercadorias_TributosPC_V2::mostraCombos()
{
    // The combos are not bound: the columns keep the item cut to them (the situation) or the
    // CFOP alone, and the save needs the whole item chosen.
    vk::db::Table& t = *parametros().tabela;
    // A value that fits no item gives -1 and an empty combo. validaCampos treats that differently
    // for each one: the situation counts as missing, while the CFOP keeps what the row has.
    edtPC_ECF->setCurrentIndex(itemDoValor(edtPC_ECF, t.FieldByName(QStringLiteral("PC_ECF")).AsString()));
    edtCfop->setCurrentIndex(itemDoValor(edtCfop, t.FieldByName(QStringLiteral("CFOP_ECF")).AsString()));
}

void TfrmMercadorias_TributosPC_V2::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    // The two _C rates have no control on this form, so a new row gets its zeros for them here,
    // together with the sale rates.
    for (const char* c : {"ALIQ_PIS_V", "ALIQ_COFINS_V", "ALIQ_PIS_C", "ALIQ_COFINS_C"})
        t.FieldByName(QLatin1String(c)).setValue(0);
    // Must be set before mostraCombos, which reads the row: "01" then selects the first situation.
    // CFOP_ECF gets no default here.
    t.FieldByName(QStringLiteral("PC_ECF")).setValue(QStringLiteral("01"));
    t.FieldByName(QStringLiteral("PC_COMPRA")).setValue(QStringLiteral("50"));
    mostraCombos();
}

void TfrmMercadorias_TributosPC_V2::aoEditar()
{
    mostraCombos();
}

// Gathers the combos and the bound rates into one record, lets the rule judge it and reports each
// rejection. The row itself is left as it was, so a refused save changes nothing in it.
void TfrmMercadorias_TributosPC_V2::validaCampos()
{
    vk::db::Table& t = *parametros().tabela;
    vk::tributos::TributoPc pc;
    pc.pcEcf = edtPC_ECF->currentIndex() >= 0 ? edtPC_ECF->currentText() : QString();
    // With no item chosen the stored CFOP is passed on, so a row whose CFOP is not in the list is
    // judged by its own value rather than by an empty one.
    pc.cfopEcf = edtCfop->currentIndex() >= 0 ? edtCfop->currentText() : t.FieldByName(QStringLiteral("CFOP_ECF")).AsString();
    pc.aliqPis = t.FieldByName(QStringLiteral("ALIQ_PIS_V")).AsDecimal();
    pc.aliqCofins = t.FieldByName(QStringLiteral("ALIQ_COFINS_V")).AsDecimal();
    // The rule gets the size of DESC_TRIB because it also returns the description to store.
    const vk::tributos::DecisaoPc d = vk::tributos::regraTributoPc(pc, t.textSize(QStringLiteral("DESC_TRIB")));
    for (const QString& r : d.rejeitados)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), r);
    // Replaced as a whole on each validation, so corrections from an earlier attempt cannot
    // linger.
    m_correcoes = {{QStringLiteral("PC_ECF"), d.gravado.pcEcf},
                   {QStringLiteral("CFOP_ECF"), d.gravado.cfopEcf},
                   {QStringLiteral("ALIQ_PIS_V"), d.gravado.aliqPis},
                   {QStringLiteral("ALIQ_COFINS_V"), d.gravado.aliqCofins},
                   {QStringLiteral("DESC_TRIB"), d.gravado.descricao}};
}

// Overwrites the row with the rule's values, including the two combo columns, which no binding
// fills. The operation is not needed, since only the form's own row changes.
void TfrmMercadorias_TributosPC_V2::antesDeGravar(Operacao&)
{
    vk::db::Table& t = *parametros().tabela;
    for (const auto& [campo, valor] : m_correcoes)
        t.FieldByName(campo).setValue(valor);
}
