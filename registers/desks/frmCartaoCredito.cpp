/*
 * Maintains the card types through the common register: the constructor supplies texts, SQL and
 * grid columns, and the overrides build the record, set defaults and check the customer. Two
 * databases are involved, because the cards are edited through the table handed in while the
 * customer list is read through m_receber. carregaClientes fills the combo with names that carry
 * their codes, and the binding to CLI_CAR works on those codes. A new card starts without a
 * customer, so validaCampos is what makes the user choose one.
 */
#include "frmCartaoCredito.h"

#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "data/dtmReceber.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/RadioGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Runs before the base class exists, so it uses nothing but its arguments.
TfrmCadastroPadrao::Parametros parametrosCartoes(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmCartaoCredito");
    p.titulo = QString::fromUtf8("Cadastro de cartoes de crédito");
    p.palavra = QString::fromUtf8("cartão");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    // The alias chave_linha carries the Firebird row address of each card. The condition (1=1)
    // holds for each row and gives further conditions a where clause to be joined to.
    p.sqlBrowse = {QStringLiteral("Select c.*, c.rdb$db_key chave_linha From CARTAO_CREDITO c"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by  cod_car")};
    p.campoChave = QStringLiteral("COD_CAR");
    p.primeiroCampo = QStringLiteral("edtNome");
    p.perguntaSalvar = QString::fromUtf8("Confirma cartão?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar cartão?");
    // Only the name is covered by this list; the customer needs a test against zero and is checked
    // in validaCampos.
    p.obrigatorios = {{QStringLiteral("NOM_CAR"), QStringLiteral("Nome deve ser informada")}};
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_CAR"), 60),
                 coluna(QStringLiteral("Nome"), QStringLiteral("NOM_CAR"), 260),
                 coluna(QStringLiteral("Dias"), QStringLiteral("DIAS_VENC"), 60),
                 coluna(QStringLiteral("Taxa Juro"), QStringLiteral("TAXA_JUR"), 90),
                 coluna(QStringLiteral("Taxa Adm"), QStringLiteral("TAXA_ADM"), 90),
                 coluna(QStringLiteral("Tipo"), QStringLiteral("TIPO_CAR"), 50)};
    return p;
}

} // namespace

// m_receber is kept as a reference, so the receivables module has to outlive this form.
TfrmCartaoCredito::TfrmCartaoCredito(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblCartao_credito, TdtmReceber& receber,
                                     QWidget* parent)
    : TfrmCadastroPadrao(parametrosCartoes(ctx, aplicativo, tblCartao_credito), parent), m_receber(receber)
{
}

void TfrmCartaoCredito::montaRegistro()
{
    auto* l = new QGridLayout(pnlRegistro);
    l->setColumnStretch(3, 1);
    // The code, the name, the five other inputs and their labels take rows 0 to 6, which leaves
    // row 7 as the empty one that absorbs the spare height.
    l->setRowStretch(7, 1);
    lblCodigo = new QLabel(pnlRegistro);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    edtNome = new QLineEdit(pnlRegistro);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMinimumWidth(300);
    edtDias = new QLineEdit(pnlRegistro);
    edtDias->setObjectName(QStringLiteral("edtDias"));
    edtTaxaJur = new QLineEdit(pnlRegistro);
    edtTaxaJur->setObjectName(QStringLiteral("edtTaxaJur"));
    edtTaxaAdm = new QLineEdit(pnlRegistro);
    edtTaxaAdm->setObjectName(QStringLiteral("edtTaxaAdm"));
    for (QLineEdit* e : {edtDias, edtTaxaJur, edtTaxaAdm})
        e->setMaximumWidth(120);
    cmbCliente = new QComboBox(pnlRegistro);
    cmbCliente->setObjectName(QStringLiteral("cmbCliente"));
    cmbCliente->setMinimumWidth(300);
    rdTipo = new vk::ui::RadioGroup(QStringLiteral("Tipo"), pnlRegistro);
    rdTipo->setObjectName(QStringLiteral("rdTipo"));
    // The captions are numbered for the user, but TIPO_CAR stores the letter: "D" for debit and
    // "C" for credit, matching the default set in aoIncluir.
    rdTipo->setItens({{QString::fromUtf8("1 - Débito"), QStringLiteral("D")}, {QString::fromUtf8("2 - Crédito"), QStringLiteral("C")}}, 2);
    int r = 0;
    // Lays out one row and moves on: caption in column 0, control in column 1 and, when given, a
    // unit after it in column 2. It captures r by reference, so the order of the calls is the
    // order on screen and the radio group added after them lands in the next free row, 6.
    const auto linha = [&](const QString& rotulo, QWidget* w, const QString& depois = {}) {
        l->addWidget(new QLabel(rotulo, pnlRegistro), r, 0);
        l->addWidget(w, r, 1, Qt::AlignLeft);
        if (!depois.isEmpty())
            l->addWidget(new QLabel(depois, pnlRegistro), r, 2);
        ++r;
    };
    linha(QString::fromUtf8("Código"), lblCodigo);
    linha(QString::fromUtf8("Nome cartão"), edtNome);
    linha(QStringLiteral("Dias de Vencimento"), edtDias);
    // TAXA_JUR is presented as a charge per transaction and has no unit after it, whereas TAXA_ADM
    // is marked as a percentage. The two numbers must not be treated alike.
    linha(QString::fromUtf8("Tarifa por transação"), edtTaxaJur);
    linha(QStringLiteral("Taxa Administrativa"), edtTaxaAdm, QStringLiteral("%"));
    linha(QStringLiteral("Cliente p/ contas a receber"), cmbCliente);
    l->addWidget(rdTipo, r++, 1, Qt::AlignLeft);

    // The list is filled before the combo is bound, so that a customer code coming from the table
    // has an item to match.
    carregaClientes();
    vinculos().vincula(lblCodigo, QStringLiteral("COD_CAR"));
    vinculos().vincula(edtNome, QStringLiteral("NOM_CAR"));
    vinculos().vincula(edtDias, QStringLiteral("DIAS_VENC"));
    vinculos().vincula(edtTaxaJur, QStringLiteral("TAXA_JUR"));
    vinculos().vincula(edtTaxaAdm, QStringLiteral("TAXA_ADM"));
    // Makes the binding use the data behind the chosen item, which is the customer code, instead
    // of the name shown.
    vk::ui::DataBinding::Opcoes cliente;
    cliente.dadoDoCombo = true;
    vinculos().vincula(cmbCliente, QStringLiteral("CLI_CAR"), cliente);
    vinculos().vincula(rdTipo, QStringLiteral("TIPO_CAR"));
}

// Can be called again to refresh the list: it keeps the chosen code, rebuilds the items and
// selects that code once more.
void TfrmCartaoCredito::carregaClientes()
{
    // The customers by name, each standing for its code.
    const QVariant atual = cmbCliente->currentData();
    cmbCliente->clear();
    // The customers are not in the database the form edits, so this connection has to be up before
    // the query runs on it.
    m_receber.dtmConectBanco(true);
    vk::db::Query q(m_receber.mainDb, &m_receber.mainTx);
    // The loop reads the columns by position, with 0 for the code and 1 for the name, so their
    // order here must not change.
    q.setSql(QStringLiteral("select CODIGO, NOME from CLIENTES order by NOME"));
    for (q.Open(); !q.Eof(); q.Next())
        cmbCliente->addItem(q.Fields(1).AsString(), q.Fields(0).AsString());
    q.Close();
    // findData returns -1 for a code that is no longer listed, and index -1 leaves the combo with
    // nothing selected rather than on the first customer.
    cmbCliente->setCurrentIndex(cmbCliente->findData(atual));
}

// Gives the quick search the card name as its field, but only while none is set, so a field chosen
// earlier is kept.
void TfrmCartaoCredito::depoisDeAtivar()
{
    if (edtPesquisa->dataField().isEmpty())
        edtPesquisa->setDataField(QStringLiteral("NOM_CAR"));
}

// The amounts start at 0 and the type at debit, so a card can be saved without touching them.
// CLI_CAR gets no default on purpose of the check in validaCampos, which asks for a customer.
void TfrmCartaoCredito::aoIncluir()
{
    vk::db::Table& t = *m_p.tabela;
    t.FieldByName(QStringLiteral("TIPO_CAR")).setValue(QStringLiteral("D"));
    t.FieldByName(QStringLiteral("TAXA_JUR")).setValue(0);
    t.FieldByName(QStringLiteral("TAXA_ADM")).setValue(0);
    t.FieldByName(QStringLiteral("DIAS_VENC")).setValue(0);
}

// Tests the table field and not the combo, so it judges the value that would be stored. A code of
// 0 counts as no customer and adds its message to the rejections.
void TfrmCartaoCredito::validaCampos()
{
    if (m_p.tabela->FieldByName(QStringLiteral("CLI_CAR")).AsInteger() == 0)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Cliente deve ser informada"));
}
