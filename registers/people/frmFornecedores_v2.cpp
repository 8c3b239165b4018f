/*
 * Sets up the shared register form for suppliers and adds what a supplier needs beyond a plain
 * row. The record panel swaps between CNPJ and CPF by the supplier's type, and leaving a document
 * or CEP editor runs its check or lookup through eventFilter. Saving and deleting carry the
 * supplier's payee along in the same operation when the accounts-payable module is present. A
 * separate button copies a saved supplier into the customers. Nearly all of this depends on
 * modo(): the editors' handlers act in mode 2, the export in mode 1.
 */
#include "frmFornecedores_v2.h"

#include "registers/common/CamposCadastro.h"
#include "registers/people/rules/FornecedoresRegras.h"

#include "core/Uteis.h"
#include "base/frmfuncvkq.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmPagar.h"
#include "data/dtmReceber.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString kChaveForm = QStringLiteral("frmFornecedor");
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Runs before the form's own members exist, so both modules come in as arguments. The table is
// kept as a pointer and must outlive the form.
TfrmCadastroPadrao::Parametros parametrosFornecedores(const Contexto& ctx, TdtmAplicativo& a, TdtmReceber& r, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = kChaveForm;
    p.titulo = QStringLiteral("Cadastro de fornecedores");
    p.palavra = QStringLiteral("fornecedor");
    p.conexao = &a;
    // The copy comes first, as it would otherwise overwrite the two modules set on the next lines.
    // The opener's context is not changed.
    p.contexto = ctx;
    p.contexto.aplicativo = &a;
    p.contexto.receber = &r;
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select f.rdb$db_key chave_linha, f.* From Fornecedores f"), QStringLiteral("where (1=1)"), {}, {}, {}, {}, {},
                   QStringLiteral("order by  f.nome")};
    p.campoChave = QStringLiteral("CODIGO");
    // The key comes from a database generator here, so the generator's name has to be given too;
    // the group and vehicle registers do without one.
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GERA_COD_FORNECEDOR");
    p.primeiroCampo = QStringLiteral("edtNome");
    // No guard tables are listed for deletion: podeEliminar makes that check itself.
    p.perguntaEliminar = QStringLiteral("Eliminar fornecedor?");
    // The group is required as well, but its test is for a code of 0 and sits in validaCampos.
    p.obrigatorios = {{QStringLiteral("NOME"), QStringLiteral("Nome do fornecedor deve ser informado.")},
                      {QStringLiteral("NOM_CIDADE"), QStringLiteral("Cidade do fornecedor deve ser informada.")}};
    // CNPJ and CPF are both columns, because the list mixes companies and persons while the record
    // panel shows one of the two. Widths are text and become numbers in the loop, "220" giving
    // 220.
    const char* const colunas[][3] = {
        {"Código", "CODIGO", "60"},        {"Nome", "NOME", "220"},          {"Fantasia", "FAN_FOR", "180"},
        {"Endereço", "ENDERECO", "200"},   {"Bairro", "BAIRRO", "120"},      {"Cidade", "NOM_CIDADE", "140"},
        {"Estado", "UF_CIDADE", "50"},     {"CEP", "CEP", "80"},             {"CNPJ", "CNPJ", "130"},
        {"CPF", "CPF_FOR", "110"},         {"IE", "IE", "100"},              {"Fone", "FONE1", "100"},
        {"Fone 2", "FONE2", "100"},        {"Fax", "FAX", "100"},            {"Fax 2", "FAX2_FOR", "100"},
        {"Email", "EMAIEL", "180"},        {"Site", "SITE_FOR", "160"},      {"Representante", "REPRESENTANTE", "160"},
        {"Fone representante", "FONEREP1", "110"}, {"Fone representante 2", "FONEREP2", "110"},
        {"Email representante", "EMAIL_REP", "180"}, {"Contato", "CONTATO", "140"}, {"Contato 2", "CONTATO2", "140"},
        {"Celular", "CEL_FOR", "100"}};
    for (const auto& c : colunas)
        p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}

// Makes a bare search button owned by pai. It has no image yet: depoisDeAtivar supplies it.
QToolButton* botaoBusca(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->resize(24, 22);
    return b;
}

} // namespace

// m_aplicativo and m_receber are bound only after the base constructor returns. carregaGrupos
// reads through m_aplicativo, so nothing that leads to it may run earlier.
TfrmFornecedores_v2::TfrmFornecedores_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, TdtmReceber& receber, vk::db::Table& tblFornecedores,
                                         QWidget* parent)
    : TfrmCadastroPadrao(parametrosFornecedores(ctx, aplicativo, receber, tblFornecedores), parent), m_aplicativo(aplicativo),
      m_receber(receber)
{
    setWindowTitle(QStringLiteral("Fornecedores"));
    grid->setObjectName(QStringLiteral("gridFornecedor"));
}

// Builds two columns with two builders that share one set of bindings, so the editors on both
// sides work on the same row. Editors that other methods use are kept in members, and the order of
// the calls is the order of the lines on the panel.
void TfrmFornecedores_v2::montaRegistro()
{
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder b(vinculos());
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    auto* esq = new QFrame(pnlRegistro);
    esq->setGeometry(0, 0, 640, 600);
    auto* dir = new QFrame(pnlRegistro);
    // Starts where the left frame ends and reaches 640 + 540 = 1180 pixels, which leaves 186 of a
    // 1366-pixel width.
    dir->setGeometry(640, 0, 540, 600);
    // The right column fits beside the left one on a 1366-wide screen with the side panel open.
    vk::ui::RecordPanelBuilder::Layout estreito;
    // Controls in the right frame start at 150, leaving 390 of its 540 pixels; the 300-pixel memo
    // thus ends at 450.
    estreito.controlLeft = 150;
    vk::ui::RecordPanelBuilder bd(vinculos(), estreito);
    auto nomeia = [](QWidget* w, const char* nome) { w->setObjectName(QLatin1String(nome)); };

    edtTipoCli = new vk::ui::RadioGroup(QString(), esq);
    nomeia(edtTipoCli, "edtTipoCli");
    // The second text of each pair is the stored value. Atualiza compares against F, so a change
    // of these letters has to be made there and in aoIncluir too.
    edtTipoCli->setItens({{QString::fromUtf8("Físico"), QStringLiteral("F")}, {QString::fromUtf8("Jurídico"), QStringLiteral("J")}}, 2);
    edtTipoCli->setFlat(true);
    // The group may have no layout, hence the test. Zero margins above and below let the choices
    // fit the 22-pixel line.
    if (edtTipoCli->layout())
        edtTipoCli->layout()->setContentsMargins(2, 0, 2, 0);
    edtTipoCli->resize(240, 22);
    b.line(esq, QStringLiteral("Tipo de fornecedor"), edtTipoCli, QStringLiteral("TIPO"));
    vinculos().vincula(edtTipoCli, QStringLiteral("TIPO"));
    auto* codigo = new QLabel(esq);
    nomeia(codigo, "edtCodigo");
    b.line(esq, QString::fromUtf8("Código"), codigo, QStringLiteral("CODIGO"));
    vinculos().vincula(codigo, QStringLiteral("CODIGO"));
    chkProAtivo = new QCheckBox(QStringLiteral("Fornecedor ativo"), esq);
    nomeia(chkProAtivo, "chkProAtivo");
    chkProAtivo->resize(200, 22);
    b.line(esq, QString(), chkProAtivo, QStringLiteral("ATIVO"));
    vinculos().vincula(chkProAtivo, QStringLiteral("ATIVO"));
    edtCategoriaF = b.combo(esq, QStringLiteral("Grupo"), QStringLiteral("CAT_FOR"));
    nomeia(edtCategoriaF, "edtCategoriaF");
    // The combo must already exist, since carregaGrupos clears and fills it.
    carregaGrupos();
    edtNome = b.edit(esq, QStringLiteral("Nome"), QStringLiteral("NOME"), 50, maiusculas);
    nomeia(edtNome, "edtNome");
    b.edit(esq, QStringLiteral("Fantasia"), QStringLiteral("FAN_FOR"), 40, maiusculas);
    b.edit(esq, QString::fromUtf8("Endereço"), QStringLiteral("ENDERECO"), 40, maiusculas);
    b.edit(esq, QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 30, maiusculas);
    edtCep = b.edit(esq, QStringLiteral("CEP"), QStringLiteral("CEP"), 12);
    nomeia(edtCep, "edtCep");
    edtCidade = b.edit(esq, QStringLiteral("Cidade"), QStringLiteral("NOM_CIDADE"), 30, maiusculas);
    btnBuscaCidade = botaoBusca(esq, "btnBuscaCidade");
    b.beside(edtCidade, btnBuscaCidade);
    edtUF = b.edit(esq, QStringLiteral("Estado"), QStringLiteral("UF_CIDADE"), 4, maiusculas);
    b.edit(esq, QStringLiteral("Contato"), QStringLiteral("CONTATO"), 40, maiusculas);
    b.edit(esq, QStringLiteral("Celular"), QStringLiteral("CEL_FOR"), 16);
    b.edit(esq, QStringLiteral("Telefones"), QStringLiteral("FONE1"), 16);
    {
        // The second number has no line of its own: it is created by hand, bound directly and
        // placed beside the FONE1 editor, which the builder finds by field name. FONE1 must
        // therefore be added first.
        auto* e = new QLineEdit(esq);
        nomeia(e, "edtFONE2");
        e->resize(130, 22);
        vinculos().vincula(e, QStringLiteral("FONE2"));
        b.beside(b.control(QStringLiteral("FONE1")), e);
    }
    b.edit(esq, QStringLiteral("FAX"), QStringLiteral("FAX"), 16);
    {
        // Same arrangement as the second telephone, here beside FAX.
        auto* e = new QLineEdit(esq);
        nomeia(e, "edtFAX2_FOR");
        e->resize(130, 22);
        vinculos().vincula(e, QStringLiteral("FAX2_FOR"));
        b.beside(b.control(QStringLiteral("FAX")), e);
    }
    // CNPJ and CPF share one line: the type shows one of them.
    edtCNPJ = b.edit(esq, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 20);
    nomeia(edtCNPJ, "edtCNPJ");
    // The caption is kept so that Atualiza can hide it together with its editor.
    lblCNPJ = b.caption(QStringLiteral("CNPJ"));
    edtCPF = new QLineEdit(esq);
    nomeia(edtCPF, "edtCPF");
    // Takes the rectangle of the CNPJ editor, so that editor has to be placed first. Only one of
    // the two is visible at a time.
    edtCPF->setGeometry(edtCNPJ->geometry());
    vinculos().vincula(edtCPF, QStringLiteral("CPF_FOR"));
    lblCPF = new QLabel(QStringLiteral("CPF"), esq);
    lblCPF->setGeometry(lblCNPJ->geometry());
    edtIE = b.edit(esq, QStringLiteral("IE"), QStringLiteral("IE"), 16, maiusculas);
    nomeia(edtIE, "edtIE");

    vk::ui::DataBinding::Opcoes minusculas;
    auto* email = bd.edit(dir, QStringLiteral("E-mail"), QStringLiteral("EMAIEL"), 36, minusculas);
    nomeia(email, "edtemail");
    bd.edit(dir, QStringLiteral("Site"), QStringLiteral("SITE_FOR"), 36);
    bd.edit(dir, QStringLiteral("Representante"), QStringLiteral("REPRESENTANTE"), 36, maiusculas);
    bd.edit(dir, QStringLiteral("Contato representante"), QStringLiteral("CONTATO2"), 36, maiusculas);
    bd.edit(dir, QStringLiteral("Fones representante"), QStringLiteral("FONEREP1"), 16);
    {
        auto* e = new QLineEdit(dir);
        nomeia(e, "edtFONEREP2");
        e->resize(130, 22);
        vinculos().vincula(e, QStringLiteral("FONEREP2"));
        bd.beside(bd.control(QStringLiteral("FONEREP1")), e);
    }
    bd.edit(dir, QStringLiteral("E-mail representante"), QStringLiteral("EMAIL_REP"), 36);
    edtPlano = new QLineEdit(dir);
    nomeia(edtPlano, "edtPlano");
    // The account is not typed here; btnBuscaPlanoClick hands this editor to the account picker.
    edtPlano->setReadOnly(true);
    edtPlano->resize(200, 22);
    bd.line(dir, QStringLiteral("Plano de contas"), edtPlano, QStringLiteral("COD_CTB"));
    vinculos().vincula(edtPlano, QStringLiteral("COD_CTB"));
    btnBuscaPlano = botaoBusca(dir, "btnBuscaPlano");
    bd.beside(edtPlano, btnBuscaPlano);
    // Editor, button and caption follow the same switch. Hiding them does not undo the binding to
    // COD_CTB.
    edtPlano->setVisible(mostraPlanoContas);
    btnBuscaPlano->setVisible(mostraPlanoContas);
    // The caption is looked up by field name and may be missing, so it is tested before use.
    if (QLabel* l = bd.caption(QStringLiteral("COD_CTB")))
        l->setVisible(mostraPlanoContas);
    auto* obs = bd.memo(dir, QString::fromUtf8("Observação"), QStringLiteral("OBS_FOR"), 300, 150);
    nomeia(obs, "edtObs");
    b.relayout();
    bd.relayout();
    esq->show();
    dir->show();
    btnBuscaCidade->show();
    // Settles which document editor shows before the panel is first used; both were created on the
    // same spot.
    Atualiza();

    // Connected last, so a choice signalled while the panel is being built does not reach
    // edtTipoCliClick.
    connect(edtTipoCli, &vk::ui::RadioGroup::escolhaMudou, this, &TfrmFornecedores_v2::edtTipoCliClick);
    connect(btnBuscaCidade, &QToolButton::clicked, this, &TfrmFornecedores_v2::btnBuscaCidadeClick);
    connect(btnBuscaPlano, &QToolButton::clicked, this, &TfrmFornecedores_v2::btnBuscaPlanoClick);
    // These three editors act when focus leaves them. eventFilter tells them apart by pointer, so
    // an editor added here needs a branch there.
    for (QWidget* w : {static_cast<QWidget*>(edtCNPJ), static_cast<QWidget*>(edtCPF), static_cast<QWidget*>(edtCep)})
        w->installEventFilter(this);
}

// Shows each group's name and keeps its code as the item's data, in text form: code 3 is held as
// "3". Clearing first prevents duplicates, since the list is read again for each insert and edit
// to pick up groups added in between.
void TfrmFornecedores_v2::carregaGrupos()
{
    edtCategoriaF->clear();
    for (const QVariantMap& g : m_aplicativo.linhas(QStringLiteral("CATFORNECEDOR"), QStringLiteral("1=1"), {}, QStringLiteral("NOM_CAT"),
                                                    QStringLiteral("CAT_FOR,NOM_CAT")))
        edtCategoriaF->addItem(g.value(QStringLiteral("NOM_CAT")).toString(), g.value(QStringLiteral("CAT_FOR")).toString());
}

void TfrmFornecedores_v2::montaBotoesExtras()
{
    // Dereferenced without a test, so dialogos() must be available by the time the buttons are
    // built.
    Tger_uteis& u = *dialogos();
    btnSincroniza = new QToolButton(tolBar);
    btnSincroniza->setObjectName(QStringLiteral("btnSincroniza"));
    btnExportaCadastro = new QToolButton(tolBar);
    btnExportaCadastro->setObjectName(QStringLiteral("btnExportaCadastro"));
    u.configuraBotoesSpeed(QStringLiteral("Reload"), QStringLiteral("sincronizar fornecedor"), btnSincroniza, 7, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("cliente"), QStringLiteral("exporta cadastro para clientes"), btnExportaCadastro, 8, tolBar, 0);
    btnSincroniza->show();
    btnExportaCadastro->show();
    connect(btnSincroniza, &QToolButton::clicked, this, &TfrmFornecedores_v2::btnSincronizaClick);
    connect(btnExportaCadastro, &QToolButton::clicked, this, &TfrmFornecedores_v2::btnExportaCadastroClick);
}

// Returns the pointers set by montaBotoesExtras, so it is meaningful only after that method has
// run.
QList<QAbstractButton*> TfrmFornecedores_v2::botoesExtras() const
{
    return {btnSincroniza, btnExportaCadastro};
}

// One entry for each button of botoesExtras; a button added there needs an entry here.
QStringList TfrmFornecedores_v2::tiposExtras() const
{
    return {QStringLiteral("Editar"), QStringLiteral("Editar")};
}

// Needs the search buttons from montaRegistro. The name becomes the search field only when none is
// set, so a field already chosen survives another activation.
void TfrmFornecedores_v2::depoisDeAtivar()
{
    Tger_uteis& u = *dialogos();
    u.configuraImagemSpeed(btnBuscaCidade, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidade"));
    u.configuraImagemSpeed(btnBuscaPlano, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar plano de contas"));
    if (edtPesquisa->dataField().isEmpty())
        edtPesquisa->setDataField(QStringLiteral("NOME"));
}

// The base does the insert and may not reach mode 2, in which case the focus is left alone.
// Otherwise entry begins at the type, because it decides which document editor is shown.
void TfrmFornecedores_v2::btnIncluirClick()
{
    TfrmCadastroPadrao::btnIncluirClick();
    if (modo() == 2)
        edtTipoCli->setFocus();
}

// Reloads the groups before CAT_FOR is set, so the combo's list is current when the new row gets
// its group.
void TfrmFornecedores_v2::aoIncluir()
{
    carregaGrupos();
    vk::db::Table& t = *parametros().tabela;
    t.FieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("J"));
    t.FieldByName(QStringLiteral("ATIVO")).setValue(QStringLiteral("T"));
    // The starting group is 1 because validaCampos refuses 0.
    t.FieldByName(QStringLiteral("CAT_FOR")).setValue(1);
    for (const char* c : {"CIDADE", "COD_N1", "COD_N2", "COD_N3"})
        t.FieldByName(QLatin1String(c)).setValue(0);
}

// The groups may have changed since the panel was built, and the row may be of the other type than
// the last one shown, so both are brought up to date.
void TfrmFornecedores_v2::aoEditar()
{
    carregaGrupos();
    Atualiza();
}

// Outside mode 2 a change of choice writes nothing to the row. In mode 2 the type goes into the
// row at once and the document editors are swapped.
void TfrmFornecedores_v2::edtTipoCliClick()
{
    if (modo() != 2)
        return;
    parametros().tabela->FieldByName(QStringLiteral("TIPO")).setValue(edtTipoCli->valor());
    Atualiza();
}

// The choice on screen wins over the row; the row's TIPO is read only while nothing is chosen.
// Spaces and case are ignored, so " f " counts as F, and an empty or other value shows CNPJ. The
// hidden editor keeps its content.
void TfrmFornecedores_v2::Atualiza()
{
    const QString tipo = edtTipoCli->currentIndex() >= 0 ? edtTipoCli->valor() : parametros().tabela->FieldByName(QStringLiteral("TIPO")).AsString();
    const bool fisico = tipo.trimmed().toUpper() == QLatin1String("F");
    edtCPF->setVisible(fisico);
    lblCPF->setVisible(fisico);
    edtCNPJ->setVisible(!fisico);
    lblCNPJ->setVisible(!fisico);
}

// Answers false only when the shared document check refuses the editor's content. A document that
// another supplier already has gives a warning and still answers true, so a duplicate does not
// block. The parameter coluna hides the file's alias of the same name.
bool TfrmFornecedores_v2::confereDocumento(QLineEdit* edit, const QString& tipo, const QString& coluna, const QString& aviso)
{
    if (modo() != 2)
        return true;
    // The namespace must stay: without it the name would resolve to this method.
    if (!vk::produto::confereDocumento(edit, tipo))
        return false;
    // Searches for the text in the editor, not the row's value. The supplier's own code goes along
    // so that the search can tell this record from others.
    const QString outro = vk::fornecedores::fornecedorComDocumento(m_aplicativo, coluna, edit->text(),
                                                                    parametros().tabela->FieldByName(QStringLiteral("CODIGO")).AsInteger());
    if (!outro.isEmpty()) {
        dialogos()->Confirma(aviso + outro, QStringLiteral("Aviso"), 3);
        // After the warning the cursor goes on to the IE editor.
        edtIE->setFocus();
    }
    return true;
}

bool TfrmFornecedores_v2::edtCNPJExit()
{
    return confereDocumento(edtCNPJ, QStringLiteral("J"), QStringLiteral("CNPJ"), QString::fromUtf8("Este CNPJ já esta cadastrado para o Fornecedor "));
}

bool TfrmFornecedores_v2::edtCPFExit()
{
    return confereDocumento(edtCPF, QStringLiteral("F"), QStringLiteral("CPF_FOR"), QString::fromUtf8("Este CPF já esta cadastrado para o Fornecedor "));
}

// The state and city editors are passed for the lookup to fill from the CEP. The mode is tested
// here too, although eventFilter has done so, which covers a direct call.
void TfrmFornecedores_v2::edtCepExit()
{
    if (modo() == 2)
        vk::produto::buscaCepCidade(parametros().contexto, edtCep, edtUF, edtCidade);
}

// The shared picker receives garanteEdicao as a callback, so it can ask this form for edit mode
// before changing the three editors.
void TfrmFornecedores_v2::btnBuscaCidadeClick()
{
    vk::produto::escolheCidade(edtCidade, edtUF, edtCep, [this] { return garanteEdicao(); });
}

void TfrmFornecedores_v2::btnBuscaPlanoClick()
{
    vk::produto::escolhePlanoContas(parametros().contexto, QStringLiteral("D"), edtPlano, [this] { return garanteEdicao(); });
}

// Returns nothing, so the effect of a refusal is left to MensagemObrigatorio. The store rule looks
// at inserts only: any store may still change an existing supplier. The configuration is tested
// for null before its settings are read.
void TfrmFornecedores_v2::validaCampos()
{
    vk::db::Table& t = *parametros().tabela;
    if (t.FieldByName(QStringLiteral("CAT_FOR")).AsInteger() == 0)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Grupo do fornecedor deve ser informado."));
    // With the chain's register exchange on, only the master store adds suppliers.
    if (t.State() == vk::db::DataSetState::Insert && parametros().contexto.atual(&Contexto::config) && vk::produto::ajusteLigado(parametros().contexto, "EstWeb_Habilitado") &&
        vk::produto::ajusteLigado(parametros().contexto, "recWeb_Habil_Saldo")) {
        // The leading 0 gives toInt a digit even when the setting has none. Digits 12 become
        // "012", read in base ten as 12; no digits become "0".
        const int master = (QStringLiteral("0") + SoNumeros(parametros().contexto.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("estWeb_loja_master")))).toInt();
        const int loja = (QStringLiteral("0") + SoNumeros(parametros().contexto.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("recWeb_nro_loja")))).toInt();
        // Two settings without digits both give 0, compare equal and let the insert through.
        if (master != loja)
            dialogos()->MensagemObrigatorio(QStringLiteral("Montar"),
                                           QString::fromUtf8("Está configurado o sincronismo de cadastro de fornecedor pela internet, não "
                                                             "permitindo a inclusão de fornecedor por esta unidade."));
    }
}

// Stores the supplier's CEP, state and city through biblioteca() when there is one, then creates
// the payee when the accounts-payable module is present. The supplier's code fills the first of
// the payee's code arguments and the others stay 0, the same pattern the delete uses.
void TfrmFornecedores_v2::depoisDeGravar(Operacao& op)
{
    vk::db::Table& t = *parametros().tabela;
    op.aplicativo();
    if (biblioteca()) {
        QString nada;
        biblioteca()->AtualizaCepCidade(QStringLiteral("Grava"), t.FieldByName(QStringLiteral("CEP")).AsString(), nada, false,
                                                t.FieldByName(QStringLiteral("UF_CIDADE")).AsString(),
                                                t.FieldByName(QStringLiteral("NOM_CIDADE")).AsString());
    }
    // The supplier's payee is kept with the supplier: both are saved, or neither.
    if (TdtmPagar* pagar = parametros().contexto.atual(&Contexto::pagar))
        pagar->CriarCadastro_Contas_Pagar(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 0, 0, 0, false);
}

void TfrmFornecedores_v2::btnSincronizaClick()
{
    // A key of 0 or less means there is no current supplier, and the button does nothing.
    if (const int codigo = chaveAtual(); codigo > 0)
        vk::produto::sincronizaFavorecido(parametros().contexto, codigo, 0, 0, 0);
}

// Takes the place of a guard list in the parameters: the links to look for come from the supplier
// rules, and deletion goes ahead only if none is found.
bool TfrmFornecedores_v2::podeEliminar(int chave)
{
    return vk::produto::semVinculos(parametros().contexto, vk::fornecedores::vinculosDoFornecedor(m_aplicativo, chave));
}

// Counterpart of depoisDeGravar: the row goes first, through the base, then its payee. Without the
// base call the supplier itself would stay.
void TfrmFornecedores_v2::eliminaRegistro(Operacao& op, int chave)
{
    TfrmCadastroPadrao::eliminaRegistro(op, chave);
    op.aplicativo();
    if (TdtmPagar* pagar = parametros().contexto.atual(&Contexto::pagar))
        pagar->DeleteCadastro_Contas_Pagar(chave, 0, 0, 0, false);
}

// Copies the current supplier to the customers. It leaves silently in a mode other than 1 or
// without a row, and the duplicate test comes before the question, so the user is not asked about
// an export that would be refused.
void TfrmFornecedores_v2::btnExportaCadastroClick()
{
    const int codigo = chaveAtual();
    if (codigo <= 0 || modo() != 1)
        return;
    // Reads the whole row from the database by its key instead of taking the list's values; an
    // empty result means the supplier is gone.
    const QVariantMap fornecedor = m_aplicativo.primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}});
    if (fornecedor.isEmpty())
        return;
    if (vk::fornecedores::documentoEmClientes(m_receber, fornecedor)) {
        dialogos()->Confirma(QString::fromUtf8("CNPJ/CPF já cadastrado em clientes"), QStringLiteral("Aviso"), 3);
        return;
    }
    if (!dialogos()->Confirma(QStringLiteral("Exportar cadastro para clientes?"), QStringLiteral("Aviso"), 12))
        return;
    // The customer and its copy in CLIENTESTMP are kept together, or neither.
    Operacao op(parametros().contexto);
    // The copy comes first because it yields the new customer's code, which the refresh of
    // CLIENTESTMP needs.
    const int cliente = vk::fornecedores::copiaParaClientes(op.receber(), fornecedor);
    op.aplicativo();
    dialogos()->Sincroniza_clientes(QString::number(cliente), QString::number(cliente), false);
    // The success message depends on gravou, so it appears only once the operation is reported as
    // saved.
    if (Tger_uteis::gravou(op))
        dialogos()->Confirma(QStringLiteral("Cadastrado exportado com sucesso"), QStringLiteral("Aviso"), 3);
}

// Acts when focus really leaves one of the three watched editors in mode 2; saiuDoCampo sorts out
// the other focus losses. The checks' answers are not used and the event always goes on to the
// base, so a refused document does not hold the focus by itself.
bool TfrmFornecedores_v2::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut && modo() == 2 && vk::produto::saiuDoCampo(evento)) {
        if (objeto == edtCNPJ)
            edtCNPJExit();
        else if (objeto == edtCPF)
            edtCPFExit();
        else if (objeto == edtCep)
            edtCepExit();
    }
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}
