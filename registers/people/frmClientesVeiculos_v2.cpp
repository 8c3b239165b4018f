/*
 * Sets up the shared register form for the rows of Veiculos_cli that belong to one customer.
 * parametrosVeiculos describes the list, the key and the checks, and its result goes straight into
 * the base constructor; montaRegistro then ties the record panel to the columns. The owner is not
 * an editor: aoIncluir and antesDeGravar write m_cliente into COD_CLI of the table given to the
 * constructor. The form keeps only a pointer to that table, so the table must outlive the window.
 */
#include "frmClientesVeiculos_v2.h"

#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// A free function because it runs in the constructor's initialiser list, before m_cliente has a
// value; that is why the customer comes in as an argument. With cliente 12 the list query gains "
// and v.cod_cli=12", which needs the where (1=1) in front of it.
TfrmCadastroPadrao::Parametros parametrosVeiculos(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela, int cliente)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmClientesVeiculos_v2");
    p.titulo = QString::fromUtf8("Cadastro de veículos de clientes");
    p.palavra = QString::fromUtf8("veículo");
    p.conexao = &a;
    // The context is a copy, so the main database set on it below does not change the opener's
    // own. Copying after that line would overwrite the setting.
    p.contexto = ctx;
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    // The customer's condition is a number the program writes, never typed text.
    p.sqlBrowse = {QStringLiteral("Select v.rdb$db_key chave_linha, v.* From Veiculos_cli v"), QStringLiteral("where (1=1)"), {},
                   QStringLiteral(" and v.cod_cli=%1").arg(cliente), {}, {}, {}, {},
                   QStringLiteral("order by cod_vei")};
    p.campoChave = QStringLiteral("COD_VEI");
    // antesDeGravar knows a new vehicle by a code of 0, so the number must not be in the field
    // before that hook has run.
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    p.primeiroCampo = QStringLiteral("Edtnome");
    p.perguntaSalvar = QString::fromUtf8("Confirma veículo?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar veículo?");
    p.obrigatorios = {{QStringLiteral("DESC_VEI"), QString::fromUtf8("Nome do veículo deve ser informado")}};
    p.guardas = {{QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_VEI"), QString::fromUtf8("Veículo vinculado aos ordem de serviço")}};
    // Widths are written as text so that each row is a plain array of strings; the loop turns
    // "220" into 220. Captions go through fromUtf8 for their accents.
    const char* const colunas[][3] = {{"Codigo", "COD_VEI", "60"},        {"Cliente", "COD_CLI", "60"},   {"Descrição", "DESC_VEI", "220"},
                                      {"Placa", "PLACA_VEI", "80"},       {"UF", "UF_VEI", "40"},         {"Cor", "COR_VEI", "100"},
                                      {"Combustível", "COMB_VEI", "100"}, {"Fabricação", "ANO_FAB", "80"}, {"Modelo", "ANO_MOD", "80"},
                                      {"Motor", "MOTOR", "120"},          {"Chassi", "CHASSI", "150"}};
    for (const auto& c : colunas)
        p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}

} // namespace

TfrmClientesVeiculos_v2::TfrmClientesVeiculos_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblVeiculosIB, int cliente,
                                                 const QString& nome, QWidget* parent)
    : TfrmCadastroPadrao(parametrosVeiculos(ctx, aplicativo, tblVeiculosIB, cliente), parent), m_cliente(cliente), m_nome(nome)
{
    // Set after the base constructor has finished, so this title replaces one the base may have
    // taken from titulo.
    setWindowTitle(QStringLiteral("Veiculos "));
}

void TfrmClientesVeiculos_v2::montaRegistro()
{
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder b(vinculos());
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    // Shows the name handed to the constructor and is bound to no column, so it stays the same
    // whichever vehicle is current.
    Cliente = new QLabel(m_nome, pnlRegistro);
    Cliente->setObjectName(QStringLiteral("Cliente"));
    Cliente->resize(420, 22);
    b.line(pnlRegistro, QStringLiteral("Cliente"), Cliente);
    // A label rather than an editor: the key can be read but not typed.
    auto* codigo = new QLabel(pnlRegistro);
    codigo->setObjectName(QStringLiteral("edtCOD_VEI"));
    b.line(pnlRegistro, QString::fromUtf8("Código veículo"), codigo, QStringLiteral("COD_VEI"));
    vinculos().vincula(codigo, QStringLiteral("COD_VEI"));
    Edtnome = b.edit(pnlRegistro, QString::fromUtf8("Nome do veículo"), QStringLiteral("DESC_VEI"), 50, maiusculas);
    Edtnome->setObjectName(QStringLiteral("Edtnome"));
    b.edit(pnlRegistro, QStringLiteral("Placa"), QStringLiteral("PLACA_VEI"), 10, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("UF"), QStringLiteral("UF_VEI"), 4, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Cor"), QStringLiteral("COR_VEI"), 30, maiusculas);
    b.edit(pnlRegistro, QString::fromUtf8("Combustível"), QStringLiteral("COMB_VEI"), 15, maiusculas);
    // The two years go without the upper-case option; aoIncluir starts both at 0.
    b.edit(pnlRegistro, QString::fromUtf8("Ano fabricação"), QStringLiteral("ANO_FAB"), 6);
    b.edit(pnlRegistro, QStringLiteral("Ano Modelo"), QStringLiteral("ANO_MOD"), 6);
    b.edit(pnlRegistro, QStringLiteral("Modelo"), QStringLiteral("MODELO"), 20, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Motor"), QStringLiteral("MOTOR"), 30, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Chassi"), QStringLiteral("CHASSI"), 20, maiusculas);
    b.edit(pnlRegistro, QStringLiteral("Frota"), QStringLiteral("FROTA"), 30, maiusculas);
    b.memo(pnlRegistro, QString::fromUtf8("Observações gerais"), QStringLiteral("OBS_ADC"), 420, 90);
}

void TfrmClientesVeiculos_v2::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    t.FieldByName(QStringLiteral("ANO_FAB")).setValue(0);
    t.FieldByName(QStringLiteral("ANO_MOD")).setValue(0);
    t.FieldByName(QStringLiteral("COD_CLI")).setValue(m_cliente);
}

// Runs the customer refresh for a new vehicle only, while the owner is written on each call.
void TfrmClientesVeiculos_v2::antesDeGravar(Operacao& op)
{
    vk::db::Table& t = *parametros().tabela;
    // A new vehicle (its code still 0): the owner's copy in the main database is refreshed in
    // the same operation.
    if (t.FieldByName(QStringLiteral("COD_VEI")).AsInteger() == 0) {
        // Called for its effect on the operation, as the result is not used; it comes before the
        // refresh, which writes to the main database.
        op.aplicativo();
        const QString codigo = QString::number(m_cliente);
        dialogos()->Sincroniza_clientes(codigo, codigo, false);
    }
    // Stands outside the test, so an edited vehicle is also saved under this window's customer,
    // whatever COD_CLI held.
    t.FieldByName(QStringLiteral("COD_CLI")).setValue(m_cliente);
}
