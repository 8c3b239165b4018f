/*
 * Sets up the vehicle registration form on top of the shared TfrmCadastroPadrao. The constructor
 * hands the base one parameter block, which holds the query, key, grid columns, required fields
 * and delete guard. The three overrides supply the rest: the record panel bound to the table's
 * fields, the values a new row starts with and the plate check. The overrides work on the same
 * table, through the bindings or parametros().tabela, so field names must agree between the
 * parameters, the panel and the defaults.
 */
#include "frmVeiculosEmpresa_V2.h"

#include "PlacaVeiculo.h"

#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A plain function pointer, so colunaGrade is static and can be called here before any form
// exists.
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Builds the block before the base is constructed, so it can use nothing of the form itself. The
// data module and the table go in as pointers: both must outlive the form, since aoIncluir and
// validaCampos reach the table through them.
TfrmCadastroPadrao::Parametros parametrosVeiculos(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmVeiculosEmpresa_V2");
    p.titulo = QStringLiteral("Cadastro de veiculos");
    p.palavra = QString::fromUtf8("veículo");
    p.conexao = &a;
    p.contexto = ctx;
    // Set after the copy of ctx, which would otherwise overwrite it; the form then works on the
    // module it was given, whatever the caller's context held.
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    // Only the company's own vehicles: the documents' lists take the rows of customer 0.
    p.sqlBrowse = {QStringLiteral("Select v.rdb$db_key chave_linha, v.* From Veiculos v"), QStringLiteral("where (1=1)"), {},
                   QStringLiteral(" and v.cod_cli = 0"), {}, {}, {}, {}, QStringLiteral("order by  v.desc_vei")};
    p.campoChave = QStringLiteral("COD_VEI");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GERA_CODIGO_VEICULOS");
    // An object name, not a field: it must match the one montaRegistro gives the description edit.
    p.primeiroCampo = QStringLiteral("edtVeiculo");
    p.perguntaSalvar = QString::fromUtf8("Confirma veículo?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar veículo?");
    // The plate is required here, which is why validaCampos lets an empty one pass without a
    // message of its own.
    p.obrigatorios = {{QStringLiteral("DESC_VEI"), QString::fromUtf8("Descrição do veiculo não informada")},
                      {QStringLiteral("PLA_VEI"), QString::fromUtf8("Placa do veiculo não informada")}};
    // CT-e and MDF-e lines name the vehicle by its code: the document would lose it.
    p.guardas = {{QStringLiteral("CTE_ITEM"), QStringLiteral("COD_VEICULO"),
                  QString::fromUtf8("Veículo informado em CT-e ou MDF-e, não pode ser eliminado")}};
    // Caption, field and width, the width kept as text so that one array holds all three. "Estado"
    // appears twice: first the vehicle's state (UF_VEI), at the end the owner's (UF_PROP).
    const char* const colunas[][3] = {{"Codigo", "COD_VEI", "60"},       {"Veículo", "DESC_VEI", "220"},
                                      {"Placa", "PLA_VEI", "80"},        {"Estado", "UF_VEI", "50"},
                                      {"RENAVAN", "RENAVAN", "100"},     {"Tara", "TARA", "90"},
                                      {"Capacidade m KG", "CAP_KG", "125"}, {"Capacidade em M3", "CAP_M3", "135"},
                                      {"Cnpj/Cpf", "CPF_CNPJ", "130"},   {"RNTRC", "RNTRC", "90"},
                                      {"Proprietário", "NOME_PROP", "200"}, {"Estado", "UF_PROP", "50"}};
    // Captions carry accents and need fromUtf8; the field names are plain ASCII.
    for (const auto& c : colunas)
        p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}

} // namespace

TfrmVeiculosEmpresa_V2::TfrmVeiculosEmpresa_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblVeiculos, QWidget* parent)
    : TfrmCadastroPadrao(parametrosVeiculos(ctx, aplicativo, tblVeiculos), parent)
{
    // The same text as p.titulo above; change the two together.
    setWindowTitle(QStringLiteral("Cadastro de veiculos"));
}

// Creates the controls, binds each to its field and gives each an object name. Rows follow the
// order of the calls, so moving a call moves its row.
void TfrmVeiculosEmpresa_V2::montaRegistro()
{
    vinculos().setFormato(formatoNumeros());
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    // For the combos the field holds the item's data, not its text: "P", not "P - Próprio".
    vk::ui::DataBinding::Opcoes codigo;
    codigo.dadoDoCombo = true;
    // The calls below assign the member inside the argument, so the control is stored and named in
    // one step; the returned pointer is not used.
    auto nomeia = [](QWidget* w, const char* nome) { w->setObjectName(QLatin1String(nome)); return w; };

    vk::ui::RecordPanelBuilder b(vinculos());
    auto* lblCodigo = new QLabel(pnlRegistro);
    nomeia(lblCodigo, "edtCodigo");
    // The code is shown in a label, so it cannot be typed over.
    b.line(pnlRegistro, QString::fromUtf8("Código"), lblCodigo, QStringLiteral("COD_VEI"));
    vinculos().vincula(lblCodigo, QStringLiteral("COD_VEI"));
    nomeia(edtVeiculo = b.edit(pnlRegistro, QString::fromUtf8("Descrição do veiculo"), QStringLiteral("DESC_VEI"), 45, maiusculas), "edtVeiculo");
    nomeia(edtPlaca = b.edit(pnlRegistro, QStringLiteral("Placa"), QStringLiteral("PLA_VEI"), 12, maiusculas), "edtPlaca");
    nomeia(edtUfVei = b.edit(pnlRegistro, QStringLiteral("UF"), QStringLiteral("UF_VEI"), 4, maiusculas), "edtUfVei");

    // The document data and the owner data side by side, each under its caption.
    vk::ui::RecordPanelBuilder::Layout grupo;
    // The first row starts 26 down to clear the group's caption; the same 26 opens the height of
    // both groups below.
    grupo.top = 26;
    grupo.controlLeft = 170;
    // Below the four rows of the main panel: 8 + 4 * 24 + 8 = 112. A fifth row there needs the 4
    // raised, or the groups cover it.
    const int topo = 8 + 4 * 24 + 8;
    grpCte = new QGroupBox(QStringLiteral("Dados para CTE"), pnlRegistro);
    nomeia(grpCte, "grpCte");
    // Caption, eight rows of 24 and a margin: 26 + 192 + 8 = 226. This group fills its eight rows;
    // the owner's has six and keeps the same height so the two line up.
    grpCte->setGeometry(8, topo, 540, 26 + 8 * 24 + 8);
    grpProprietario = new QGroupBox(QString::fromUtf8("Dados para o proprietário"), pnlRegistro);
    nomeia(grpProprietario, "grpProprietario");
    grpProprietario->setGeometry(558, topo, 540, 26 + 8 * 24 + 8);

    vk::ui::RecordPanelBuilder c(vinculos(), grupo);
    nomeia(edtRenavam = c.edit(grpCte, QStringLiteral("Renavam"), QStringLiteral("RENAVAN"), 14, maiusculas), "edtRenavam");
    nomeia(edttara = c.edit(grpCte, QStringLiteral("Tara"), QStringLiteral("TARA"), 14), "edttara");
    nomeia(edtCapKg = c.edit(grpCte, QStringLiteral("Capacidade em KG"), QStringLiteral("CAP_KG"), 14), "edtCapKg");
    nomeia(edtCapM3 = c.edit(grpCte, QStringLiteral("Capacidade em M3"), QStringLiteral("CAP_M3"), 14), "edtCapM3");
    nomeia(edtTpPropriedade = c.combo(grpCte, QString::fromUtf8("Propriedade do veículo"), QStringLiteral("TP_PRO_TER"), codigo), "edtTpPropriedade");
    edtTpPropriedade->addItem(QString::fromUtf8("P - Próprio"), QStringLiteral("P"));
    edtTpPropriedade->addItem(QStringLiteral("T - Terceiro"), QStringLiteral("T"));
    nomeia(edtTpVeic = c.combo(grpCte, QString::fromUtf8("Tipo de veículo"), QStringLiteral("TP_VEIC"), codigo), "edtTpVeic");
    nomeia(edtTpRoda = c.combo(grpCte, QStringLiteral("Tipo de rodado"), QStringLiteral("TP_RODA"), codigo), "edtTpRoda");
    nomeia(edtTpCAr = c.combo(grpCte, QStringLiteral("Tipo de carroceria"), QStringLiteral("TP_CARROC"), codigo), "edtTpCAr");
    // Codes are stored as text, as "P" and "T" are, so every combo on the panel carries string
    // data.
    const auto enche = [](QComboBox* cb, std::initializer_list<std::pair<int, const char*>> itens) {
        for (const auto& [cod, texto] : itens)
            cb->addItem(QString::fromUtf8(texto), QString::number(cod));
    };
    enche(edtTpVeic, {{0, "0 - Tração"}, {1, "1 - Reboque"}});
    enche(edtTpRoda, {{1, "1 - Truck"}, {2, "2 - Toco"}, {3, "3 - Cavalo mecânico"}, {4, "4 - VAN"}, {5, "5 - Utilitário"}, {6, "6 - Outros"}});
    enche(edtTpCAr, {{0, "0 - nao aplicável"}, {1, "1 - Aberta"}, {2, "2 - Fechada / Bau"}, {3, "3 - Graneleira"},
                     {4, "4 - Porta container"}, {5, "5 - Sider"}});

    nomeia(edtCpfcnpj = c.edit(grpProprietario, QStringLiteral("CNPJ/CPF"), QStringLiteral("CPF_CNPJ"), 20), "edtCpfcnpj");
    nomeia(edtNome = c.edit(grpProprietario, QStringLiteral("Nome"), QStringLiteral("NOME_PROP"), 45, maiusculas), "edtNome");
    nomeia(edtRntrc = c.edit(grpProprietario, QStringLiteral("RNTRC"), QStringLiteral("RNTRC"), 12, maiusculas), "edtRntrc");
    nomeia(edtIe = c.edit(grpProprietario, QStringLiteral("IE"), QStringLiteral("IE_PROP"), 18, maiusculas), "edtIe");
    nomeia(edtUfprop = c.edit(grpProprietario, QStringLiteral("UF - prop."), QStringLiteral("UF_PROP"), 4, maiusculas), "edtUfprop");
    nomeia(edtTipodeProp = c.combo(grpProprietario, QStringLiteral("Tipo de prop."), QStringLiteral("TP_PROP"), codigo), "edtTipodeProp");
    enche(edtTipodeProp, {{0, "0 - TAC agredado"}, {1, "1 - TAC independente"}, {2, "2 - Outros"}});
    // Qt selects the first item added to an empty combo; without this the panel would show a
    // choice that no record made.
    for (QComboBox* cb : {edtTpPropriedade, edtTpVeic, edtTpRoda, edtTpCAr, edtTipodeProp})
        cb->setCurrentIndex(-1);
    // Qt leaves a child hidden when it is added to a parent already on screen, so the groups are
    // shown explicitly.
    grpCte->show();
    grpProprietario->show();
}

void TfrmVeiculosEmpresa_V2::aoIncluir()
{
    // An own traction vehicle with no body; the wheel-set is left to be chosen (0 is none of
    // the list's codes).
    vk::db::Table& t = *parametros().tabela;
    // The browse query filters on cod_cli = 0: with any other value the new vehicle would be
    // missing from this form's own grid.
    t.FieldByName(QStringLiteral("COD_CLI")).setValue(0);
    // In the lists of montaRegistro, 0 is "0 - Tração" for TP_VEIC, "0 - nao aplicável" for
    // TP_CARROC and "0 - TAC agredado" for TP_PROP.
    for (const char* campo : {"TARA", "CAP_KG", "CAP_M3", "TP_PROP", "TP_VEIC", "TP_CARROC", "TP_RODA"})
        t.FieldByName(QLatin1String(campo)).setValue(0);
    t.FieldByName(QStringLiteral("TP_PRO_TER")).setValue(QStringLiteral("P"));
}

// Reads the plate from the table, not from the edit, so it judges the value held in the record.
void TfrmVeiculosEmpresa_V2::validaCampos()
{
    // The emitter takes the plate as seven letters and digits once its separators are gone.
    const QString placa = parametros().tabela->FieldByName(QStringLiteral("PLA_VEI")).AsString().trimmed();
    if (!placa.isEmpty() && !vk::cte::placaValida(placa))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Placa do veiculo deve ter 7 letras e números"));
}
