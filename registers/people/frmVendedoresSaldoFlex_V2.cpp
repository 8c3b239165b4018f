/*
 * Configures the standard register window for flex balance movements entered by hand.
 * parametrosFlex gives the base class its query, key, texts and columns, and the overrides fill in
 * the rest: the record panel, the toolbar, the starting values, the checks and the delete.
 * NRO_VENDA = 0 is the mark that ties them together: aoIncluir writes it, the listing filters on
 * it and eliminaRegistro demands it again.
 */
#include "frmVendedoresSaldoFlex_V2.h"

#include "registers/common/BarraCadastro.h"

#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// A free function, because it runs in the constructor's initializer list, before the base class
// and the members exist.
TfrmCadastroPadrao::Parametros parametrosFlex(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmSaldoFlex");
    p.titulo = QStringLiteral("Cadastro de saldo flex do vendedor");
    p.palavra = QStringLiteral("saldo flex");
    p.conexao = &a;
    p.contexto = ctx;
    // Changes the copied context only, so that the register works on the same module that owns the
    // table.
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    // rdb$db_key is Firebird's physical row key, fetched so that a row can be addressed even
    // without COD_MOV. The empty entries hold places: the where and order by parts must keep their
    // positions in the list. The join with Vendedores supplies the name and leaves out movements
    // whose seller no longer exists.
    p.sqlBrowse = {QStringLiteral("select M.rdb$db_key chave_linha, M.* , V.nom_Ven from MOV_SALDO_FLEX M , Vendedores V"), {},
                   QStringLiteral("where (m.cod_ven = v.cod_ven ) and  (m.nro_venda = 0 )"), {}, {}, {}, {}, {}, {},
                   QStringLiteral("order by Data desc")};
    p.campoChave = QStringLiteral("COD_MOV");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Banco;
    // Must equal the object name montaRegistro gives the date field.
    p.primeiroCampo = QStringLiteral("edtDtEmis");
    p.perguntaEliminar = QStringLiteral("Eliminar lançamento de saldo flex ?");
    p.tituloEliminar = QStringLiteral("Pergunta");
    p.colunas = {coluna(QStringLiteral("Vendedor"), QStringLiteral("NOM_VEN"), 260), coluna(QStringLiteral("Data"), QStringLiteral("DATA"), 90),
                 coluna(QStringLiteral("Saldo flex"), QStringLiteral("VLR_SALDO_FLEX"), 100),
                 coluna(QString::fromUtf8("Histórico"), QStringLiteral("HISTORICO"), 400)};
    return p;
}

} // namespace

TFrmVendedoresSaldoFlex_V2::TFrmVendedoresSaldoFlex_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblMovSaldoFlex, QWidget* parent)
    : TfrmCadastroPadrao(parametrosFlex(ctx, aplicativo, tblMovSaldoFlex), parent), m_aplicativo(aplicativo)
{
    setWindowTitle(QStringLiteral("Saldo flex"));
    grid->setObjectName(QStringLiteral("GridSaldoFlex"));
    // Cuts the base class's double-click connections to this window, as a movement cannot be
    // opened for editing.
    disconnect(grid, &QAbstractItemView::doubleClicked, this, nullptr);
}

void TFrmVendedoresSaldoFlex_V2::montaRegistro()
{
    // Set before the fields are built, so that they are created with the register's number format.
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder b(vinculos());
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    QDateEdit* data = b.date(pnlRegistro, QStringLiteral("Data"), QStringLiteral("DATA"));
    data->setObjectName(QStringLiteral("edtDtEmis"));
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cmbVendedor = b.combo(pnlRegistro, QStringLiteral("Vendedor"), QStringLiteral("COD_VEN"));
    cmbVendedor->setObjectName(QStringLiteral("cmbVendedor"));
    cmbVendedor->resize(320, 22);
    btnBuscaVendedor = new QToolButton(pnlRegistro);
    btnBuscaVendedor->setObjectName(QStringLiteral("btnBuscaVendedor"));
    btnBuscaVendedor->resize(24, 22);
    b.beside(cmbVendedor, btnBuscaVendedor);
    b.edit(pnlRegistro, QString::fromUtf8("Histórico"), QStringLiteral("HISTORICO"), 60, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Valor saldo flex"), QStringLiteral("VLR_SALDO_FLEX"), 14);
    b.relayout();
    btnBuscaVendedor->show();
    connect(btnBuscaVendedor, &QToolButton::clicked, this, &TFrmVendedoresSaldoFlex_V2::btnBuscaVendedorClick);
}

// With Editar hidden, the three buttons after it move to places 3, 4 and 5 and leave no gap.
void TFrmVendedoresSaldoFlex_V2::montaBotoesExtras()
{
    // Voltar, Incluir, Eliminar, Salvar and Cancelar: there is no Editar.
    using vk::produto::moveBotaoBarra;
    vk::produto::escondeBotaoBarra(btnEditar);
    moveBotaoBarra(QStringLiteral("Eliminar"), parametros().palavra, btnEliminar, 3, tolBar);
    moveBotaoBarra(QStringLiteral("Salvar"), parametros().palavra, btnSalvar, 4, tolBar);
    moveBotaoBarra(QStringLiteral("Cancelar"), parametros().palavra, btnCancelar, 5, tolBar);
}

void TFrmVendedoresSaldoFlex_V2::depoisDeAtivar()
{
    dialogos()->configuraImagemSpeed(btnBuscaVendedor, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar vendedor"));
    // Searches by seller name unless a search field is already set, so an earlier choice is kept.
    if (edtPesquisa->dataField().isEmpty())
        edtPesquisa->setDataField(QStringLiteral("NOM_VEN"));
}

void TFrmVendedoresSaldoFlex_V2::aoIncluir()
{
    // Only active sellers are offered, in name order; read afresh for each movement.
    cmbVendedor->clear();
    for (const QVariantMap& v : m_aplicativo.linhas(QStringLiteral("VENDEDORES"), QStringLiteral("VEN_ATIVO = 'T'"), {},
                                                    QStringLiteral("NOM_VEN"), QStringLiteral("COD_VEN,NOM_VEN")))
        cmbVendedor->addItem(v.value(QStringLiteral("NOM_VEN")).toString(), v.value(QStringLiteral("COD_VEN")).toString());
    vk::db::Table& t = *parametros().tabela;
    auto poe = [&t](const char* campo, const QVariant& v) { t.FieldByName(QLatin1String(campo)).setValue(v); };
    poe("NRO_VENDA", 0);
    poe("NRO_CX", -12345);
    poe("COD_CLI", 0);
    poe("VLR_VENDA", 0);
    poe("VLR_VENDA_ORIG", 0);
    // Zero stands for "not chosen yet" here and in the value below; validaCampos refuses both
    // while they remain.
    poe("COD_VEN", 0);
    poe("VLR_SALDO_FLEX", 0);
    poe("DATA", QDate::currentDate());
}

void TFrmVendedoresSaldoFlex_V2::btnBuscaVendedorClick()
{
    if (modo() != 2)
        return;
    const int codigo = dialogos()->Busca_dados_padrao({QStringLiteral("Vendedor")}).toInt();
    // The combo holds active sellers only. If code 7 is inactive, findData gives -1 and the
    // present choice stays.
    const int i = codigo > 0 ? cmbVendedor->findData(QString::number(codigo)) : -1;
    if (i >= 0)
        cmbVendedor->setCurrentIndex(i);
}

// The checks do not return at the first refusal, so one pass can report several fields. Only a
// value of exactly zero is refused: -50.00 passes, which lets a movement lower the balance.
void TFrmVendedoresSaldoFlex_V2::validaCampos()
{
    vk::db::Table& t = *parametros().tabela;
    auto recusa = [this](const char* m) { dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(m)); };
    if (t.FieldByName(QStringLiteral("COD_VEN")).AsInteger() == 0)
        recusa("Vendedor deve ser informado.");
    if (t.FieldByName(QStringLiteral("VLR_SALDO_FLEX")).AsDecimal() == vk::Decimal())
        recusa("Valor deve ser informado.");
    if (t.FieldByName(QStringLiteral("HISTORICO")).AsString().trimmed().isEmpty())
        recusa("Histórico deve ser informado.");
}

void TFrmVendedoresSaldoFlex_V2::eliminaRegistro(Operacao& op, int chave)
{
    // The chosen row only, while it is still a manual movement; a row an older installation
    // left without its key is found by its row key alone.
    op.usa(m_aplicativo).DeleteRegistroLinha(QStringLiteral("MOV_SALDO_FLEX"), linhaEscolhida(),
                                              QStringLiteral("NRO_VENDA = 0 and (COD_MOV = :c or COD_MOV is null)"),
                                              {{QStringLiteral("c"), chave}});
}
