/*
 * Keeps the register of bank accounts by configuring the general form TfrmCadastroPadrao.
 * parametrosContas describes the table, key, list, questions and checks, and the constructor
 * passes that to the base class. montaRegistro builds the edits and binds them to the record's
 * columns, and the include and edit buttons run the base handler before putting the branch length
 * limit back.
 */
#include "frmCXGeralContasBanco_V2.h"

#include "data/dtmCaixaVKQ.h"
#include "platform/db/Table.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

// The branch column of the money account's record holds 30 characters.
constexpr int kTamanhoAgencia = 30;

// Shortens the column list below. A function pointer carries no default arguments, so calls
// through it must give each argument.
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// A free function because it runs while the base class is still being constructed. It keeps the
// addresses of the cash module and the table, so both must outlive the form.
TfrmCadastroPadrao::Parametros parametrosContas(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmCXGeralContasBanco");
    p.titulo = QString::fromUtf8("Cadastro de conta bancária");
    p.palavra = QString::fromUtf8("conta bancária");
    p.conexao = &caixa;
    // The whole context is copied first and its cash module set afterwards; the other way round,
    // the copy would overwrite it.
    p.contexto = ctx;
    p.contexto.caixa = &caixa;
    p.tabela = &tabela;
    // The statement is given in eight positional pieces. The empty ones hold their places, so that
    // the order by stays in the last.
    p.sqlBrowse = {QStringLiteral("Select c.rdb$db_key chave_linha, c.* From CONTAS_DINHEIRO c"), QStringLiteral("where (1=1)"), {}, {}, {},
                   {}, {}, QStringLiteral("order by  nom_con")};
    p.campoChave = QStringLiteral("COD_CON");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GERA_CODIGO_CONTADIN");
    // Must match the object name montaRegistro gives the bank edit.
    p.primeiroCampo = QStringLiteral("edtBanco");
    p.perguntaSalvar = QString::fromUtf8("Confirma conta bancária?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar conta bancária?");
    p.obrigatorios = {{QStringLiteral("NOM_CON"), QStringLiteral("Nome do banco deve ser informado")}};
    p.guardas = {{QStringLiteral("MOV_CAIXA"), QStringLiteral("CONTA_DIN"), QStringLiteral("conta vinculada ao movimento de caixa")}};
    // Column names and captions differ here: NOM_CON holds the bank, NOM_BANCO the branch and
    // LIMITE the opening balance. montaRegistro binds its edits to the same columns, so change
    // both together.
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_CON"), 60),
                 coluna(QStringLiteral("Banco"), QStringLiteral("NOM_CON"), 300),
                 coluna(QStringLiteral("Agencia"), QStringLiteral("NOM_BANCO"), 200),
                 coluna(QString::fromUtf8("Número da conta"), QStringLiteral("NRO_CONTA"), 140),
                 coluna(QStringLiteral("Saldo inicial"), QStringLiteral("LIMITE"), 120)};
    return p;
}

} // namespace

TfrmCXGeralContasBanco_V2::TfrmCXGeralContasBanco_V2(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tblContas_dinheiro, QWidget* parent)
    : TfrmCadastroPadrao(parametrosContas(ctx, caixa, tblContas_dinheiro), parent)
{
    setWindowTitle(QString::fromUtf8("Contas bancárias"));
}

void TfrmCXGeralContasBanco_V2::montaRegistro()
{
    auto* l = new QFormLayout(pnlRegistro);
    auto edita = [this](const char* nome, int largura) {
        auto* e = new QLineEdit(pnlRegistro);
        e->setObjectName(QLatin1String(nome));
        e->setMaximumWidth(largura);
        return e;
    };
    edtCodigo = edita("edtCodigo", 100);
    edtCodigo->setReadOnly(true);
    edtBanco = edita("edtBanco", 420);
    edtAgencia = edita("edtAgencia", 280);
    edtconta = edita("edtconta", 200);
    edtSaldo = edita("edtSaldo", 160);
    edtSaldo->setAlignment(Qt::AlignRight);
    l->addRow(QString::fromUtf8("Código"), edtCodigo);
    l->addRow(QStringLiteral("Banco"), edtBanco);
    l->addRow(QStringLiteral("Agencia"), edtAgencia);
    l->addRow(QString::fromUtf8("Número da conta"), edtconta);
    l->addRow(QStringLiteral("Saldo inicial"), edtSaldo);
    vinculos().vincula(edtCodigo, QStringLiteral("COD_CON"));
    vinculos().vincula(edtBanco, QStringLiteral("NOM_CON"));
    vinculos().vincula(edtAgencia, QStringLiteral("NOM_BANCO"));
    vinculos().vincula(edtconta, QStringLiteral("NRO_CONTA"));
    vinculos().vincula(edtSaldo, QStringLiteral("LIMITE"));
}

void TfrmCXGeralContasBanco_V2::limitaCampos()
{
    edtAgencia->setMaxLength(kTamanhoAgencia); // the edit took the database column's length
}

// Gives a new account an opening balance of 0 instead of leaving the column unset.
void TfrmCXGeralContasBanco_V2::aoIncluir()
{
    parametros().tabela->FieldByName(QStringLiteral("LIMITE")).setValue(0);
}

// The limit is applied after the base handler; set earlier, it would be replaced by the column's
// length.
void TfrmCXGeralContasBanco_V2::btnIncluirClick()
{
    TfrmCadastroPadrao::btnIncluirClick();
    limitaCampos();
}

void TfrmCXGeralContasBanco_V2::btnEditarClick()
{
    TfrmCadastroPadrao::btnEditarClick();
    // The base handler may return without entering mode 2, and then neither the limit nor the
    // focus is touched.
    if (modo() != 2)
        return;
    limitaCampos();
    edtCodigo->setFocus();
}
