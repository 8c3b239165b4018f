/*
 * Builds and runs the window that edits the SPED settings. montaAbas creates the controls and
 * registers them in m_controles under their setting keys; preenche and coleta then walk that map
 * to move values between the controls and a ConfigEfd. The first showing loads the settings, and
 * SalvarTudo collects, validates, saves and loads again, so the window ends up showing what was
 * stored. The folder, the e-mail, the profile and the printers lie outside the map and are moved
 * by hand in both directions. A three-step state and city lookup fills in the municipality code.
 */
#include "frmEFDConfigPisCofins.h"

#include <core/negocio/TabelasIbge.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/RecordApi.h>
#include <platform/os/Drives.h>
#include <platform/ui/Align.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using vk::ui::Align;

namespace {

const QString kChaveForm = QStringLiteral("FrmEFDConfigPisCofins");
const QString kTitulo = QString::fromUtf8("Configurações gerais do SPED ");
// The public SPED tables consultation of the EFD ICMS/IPI system; a setting may name another.
const QString kChaveTabelasSped = QStringLiteral("EnderecoTabelasSped");
const QString kPaginaTabelasSped =
    QStringLiteral("https://www.sped.fazenda.gov.br/spedtabelas/appconsulta/publico/aspx/ConsultaTabelasExternas.aspx?CodSistema=SpedFiscal");

// Single keys hold 50 characters; the folder and the e-mail two keys of 50.
constexpr int kTamanhoChave = 50;

QFrame* painel(QWidget* pai, const char* nome, Align a)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(p, a);
    return p;
}

// The literals are decoded as UTF-8 because some carry accents, such as "Aliquotas Específicas".
// The resulting texts are also what is stored, so changing an item affects how preenche recognises
// values already saved.
QStringList itens(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r;
}

// A masked box's text as typed: empty while no character was typed.
QString textoMascara(const QLineEdit* e)
{
    // For a masked box, text() still contains the separators: an untouched Cep gives ".-". That
    // must be collected as empty, not saved as a value, so the text is returned only if it has a
    // letter or a digit.
    QString t = e->text();
    for (QChar c : t)
        if (c.isLetterOrNumber())
            return t;
    return QString();
}

} // namespace

// The order matters. tblEcf needs its fields before montaAbas ties the grid to it, and the buttons
// of the tabs exist only after montaAbas, so they are connected last. The IBGE tables come from
// the argument or else from the global; if both are null, btnBuscaEstadosClick creates its own.
TFrmEFDConfigPisCofins::TFrmEFDConfigPisCofins(const Contexto& ctx, QWidget* parent, TabelasIbge* tabelas)
    : QDialog(parent), m_ctx(ctx), m_tabelas(tabelas ? tabelas : tabelasIbge)
{
    setObjectName(kChaveForm);
    setWindowTitle(kTitulo);
    resize(1320, 700);
    pnlPrincipal = painel(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painel(pnlPrincipal, "pnlTolBarTitulo", Align::Top);
    tolBar = painel(pnlPrincipal, "tolBar", Align::Top);
    tolBar->resize(tolBar->width(), 30);
    btnVoltar = new QToolButton(tolBar);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnVoltar->setText(QStringLiteral("Voltar"));
    btnSave = new QToolButton(tolBar);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setText(QStringLiteral("Salvar"));
    Confirmar = new QToolButton(tolBar);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Confirmar->setText(QStringLiteral("Confirmar"));
    pageControl = new QTabWidget(pnlPrincipal);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    vk::ui::setAlign(pageControl, Align::Client);

    // The model and serial widths are the limits validaConfigEfd checks, and nine characters hold
    // the longest unsigned number it accepts. Keep the two sides in step when a limit changes.
    tblEcf.addField(QStringLiteral("nro_cx"), vk::db::FieldType::String, 9);
    tblEcf.addField(QStringLiteral("modecf"), vk::db::FieldType::String, vk::efd::kTamanhoModeloEcf);
    tblEcf.addField(QStringLiteral("nrofab"), vk::db::FieldType::String, vk::efd::kTamanhoSerieEcf);
    tblEcf.CreateDataSet();
    montaAbas();

    // The openers are callable members, tested before use, so the methods that open a file or a
    // page do not depend on the desktop services directly.
    abreArquivo = [](const QString& f) { return QDesktopServices::openUrl(QUrl::fromLocalFile(f)); };
    abreEndereco = [](const QString& e) { return QDesktopServices::openUrl(QUrl(e)); };
    connect(btnVoltar, &QToolButton::clicked, this, &TFrmEFDConfigPisCofins::btnVoltarClick);
    connect(btnSave, &QToolButton::clicked, this, &TFrmEFDConfigPisCofins::btnSaveClick);
    connect(Confirmar, &QToolButton::clicked, this, &TFrmEFDConfigPisCofins::ConfirmarClick);
    connect(btnBuscaEstados, &QPushButton::clicked, this, &TFrmEFDConfigPisCofins::btnBuscaEstadosClick);
    connect(btnDC, &QPushButton::clicked, this, &TFrmEFDConfigPisCofins::btnDCClick);
    connect(btnCP, &QPushButton::clicked, this, &TFrmEFDConfigPisCofins::btnCPClick);
    connect(btnBuscaNcmWeb, &QPushButton::clicked, this, &TFrmEFDConfigPisCofins::btnBuscaNcmWebClick);
}

TFrmEFDConfigPisCofins::~TFrmEFDConfigPisCofins() = default;

// These typed lookups give null when the control registered under the key is of another class, so
// use the one that matches how montaAbas built it.
QLineEdit* TFrmEFDConfigPisCofins::edit(const QString& chave) const { return qobject_cast<QLineEdit*>(controle(chave)); }
QComboBox* TFrmEFDConfigPisCofins::combo(const QString& chave) const { return qobject_cast<QComboBox*>(controle(chave)); }
QCheckBox* TFrmEFDConfigPisCofins::check(const QString& chave) const { return qobject_cast<QCheckBox*>(controle(chave)); }
QRadioButton* TFrmEFDConfigPisCofins::radio(const QString& chave) const { return qobject_cast<QRadioButton*>(controle(chave)); }
QPlainTextEdit* TFrmEFDConfigPisCofins::memo(const QString& chave) const { return qobject_cast<QPlainTextEdit*>(controle(chave)); }

// The key given to each builder must be spelled as in chavesConfigEfd or memosConfigEfd. A
// misspelt one shows an empty control, and its setting is saved as empty, because gravaConfigEfd
// goes by its own list.
void TFrmEFDConfigPisCofins::montaAbas()
{
    // Builders of one captioned control in a grid at (row, column), registered under its key.
    auto rotulo = [](QGridLayout* g, const QString& texto, int l, int c) {
        auto* r = new QLabel(texto);
        g->addWidget(r, l, c);
        return r;
    };
    // A mask replaces the length limit, so callers that give a mask pass 0 as the width. The
    // caption takes column c and the box c + 1, so two boxes side by side start at columns 0 and
    // 2.
    auto caixa = [&](QGridLayout* g, const char* chave, const char* legenda, int l, int c, int largura = kTamanhoChave,
                     const QString& mascara = QString(), int span = 1) {
        rotulo(g, QString::fromUtf8(legenda), l, c);
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(chave));
        if (!mascara.isEmpty())
            e->setInputMask(mascara);
        else
            e->setMaxLength(largura);
        g->addWidget(e, l, c + 1, 1, span);
        m_controles[QLatin1String(chave)] = e;
        return e;
    };
    auto lista = [&](QGridLayout* g, const char* chave, const char* legenda, const QStringList& opcoes, int l, int c) {
        rotulo(g, QString::fromUtf8(legenda), l, c);
        auto* cb = new QComboBox;
        cb->setObjectName(QLatin1String(chave));
        cb->addItems(opcoes);
        // No item is selected at first, so a setting that was never saved shows as blank and not
        // as the first option.
        cb->setCurrentIndex(-1);
        cb->setMinimumContentsLength(40);
        g->addWidget(cb, l, c + 1);
        m_controles[QLatin1String(chave)] = cb;
        return cb;
    };
    auto marca = [&](QGridLayout* g, const char* chave, const char* legenda, int l, int c, int span = 2) {
        auto* cb = new QCheckBox(QString::fromUtf8(legenda));
        cb->setObjectName(QLatin1String(chave));
        g->addWidget(cb, l, c, 1, span);
        m_controles[QLatin1String(chave)] = cb;
        return cb;
    };
    // Radio buttons with the same parent exclude each other. Each set is therefore added to the
    // layout of its own group box, which keeps the EFD/PVA choice independent of the ST choice.
    auto opcao = [&](QLayout* lay, const char* chave, const char* legenda) {
        auto* rb = new QRadioButton(QString::fromUtf8(legenda));
        rb->setObjectName(QLatin1String(chave));
        lay->addWidget(rb);
        m_controles[QLatin1String(chave)] = rb;
        return rb;
    };
    auto aba = [&](const char* titulo) {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        pageControl->addTab(w, QString::fromUtf8(titulo));
        return g;
    };

    // ---- The accountant ----
    QGridLayout* g = aba("Dados do contabilista");
    caixa(g, "s_p_c_nomeCtb", "Nome do contador", 0, 0, kTamanhoChave, {}, 3);
    // In a Qt mask "9" accepts a digit, and the part after ";" names the character shown in blank
    // positions. textoMascara relies on those blanks being left out of text().
    caixa(g, "s_p_c_CpfCtb", "CPF", 1, 0, 0, QStringLiteral("999.999.999-99;_"));
    caixa(g, "s_p_c_CrcCtb", "CRC", 1, 2);
    // ">" turns what follows into upper case, and "n" accepts a letter or a digit. The first
    // twelve positions may thus hold letters, while the two check positions take digits only.
    caixa(g, "s_p_c_CnpjCtb", "CNPJ do escritório", 2, 0, 0, QStringLiteral(">nn.nnn.nnn/nnnn-99;_"));
    caixa(g, "s_p_c_CepCtb", "Cep", 2, 2, 0, QStringLiteral("99.999-999;_"));
    caixa(g, "s_p_c_EndCtb", "Endereço", 3, 0, kTamanhoChave, {}, 3);
    caixa(g, "s_p_c_NroCtb", "Nº", 4, 0);
    caixa(g, "s_p_c_ComplCtb", "Complemento", 4, 2);
    caixa(g, "s_p_c_BairroCtb", "Bairro", 5, 0);
    caixa(g, "s_p_c_foneCtb", "Fone", 6, 0);
    caixa(g, "s_p_c_FaxCtb", "Fax", 6, 2);
    rotulo(g, QStringLiteral("Email"), 7, 0);
    // Kept out of m_controles because its text is spread over two keys, and the loops in preenche
    // and coleta handle one key per control. The same goes for s_p_c_PathFile.
    s_p_c_EmailCtb = new QLineEdit;
    s_p_c_EmailCtb->setObjectName(QStringLiteral("s_p_c_EmailCtb"));
    s_p_c_EmailCtb->setMaxLength(vk::efd::kTamanhoDuasChaves);
    g->addWidget(s_p_c_EmailCtb, 7, 1, 1, 3);
    caixa(g, "s_p_c_CodMunCtb", "Código município", 8, 0, 7);
    btnBuscaEstados = new QPushButton(QStringLiteral("..."));
    btnBuscaEstados->setObjectName(QStringLiteral("btnBuscaEstados"));
    btnBuscaEstados->setToolTip(QStringLiteral("Busca Estado / Cidade"));
    btnBuscaEstados->setFixedWidth(22);
    g->addWidget(btnBuscaEstados, 8, 2, Qt::AlignLeft);
    marca(g, "s_p_c_Tem_End_Ctb", "Contador possui endereço próprio ?", 9, 0);
    marca(g, "s_p_c_Habilitado", "Habilitar gerador SPED PIS/COFINS - ICMS/IPI", 10, 0, 3);
    // The lookup grids are children of the first tab's page but not part of its layout. They can
    // therefore float over the fields at the position btnBuscaEstadosClick gives them, and hiding
    // them does not move anything.
    QWidget* abaContador = pageControl->widget(0);
    gridEstados = new vk::ui::DataGrid(abaContador);
    gridEstados->setObjectName(QStringLiteral("gridEstados"));
    gridCidades = new vk::ui::DataGrid(abaContador);
    gridCidades->setObjectName(QStringLiteral("gridCidades"));
    for (vk::ui::DataGrid* gr : {gridEstados, gridCidades}) {
        gr->setEditTriggers(QAbstractItemView::NoEditTriggers);
        gr->hide();
    }

    // ---- The company ----
    g = aba("Configurações da empresa");
    rotulo(g, QString::fromUtf8("Endereço de gravação do arquivo"), 0, 0);
    s_p_c_PathFile = new QLineEdit;
    s_p_c_PathFile->setObjectName(QStringLiteral("s_p_c_PathFile"));
    s_p_c_PathFile->setMaxLength(vk::efd::kTamanhoDuasChaves);
    g->addWidget(s_p_c_PathFile, 0, 1, 1, 3);
    lista(g, "s_p_c_Ind_Nat_PJ", "Natureza de pessoa jurídica",
          itens({"00 - Sociedade Empresaria em Geral", "01 - Sociedade Cooperativa",
                 "02 - Entidade Sujeita ao PIS/Pasep Exclusivamente com base na Folha de Salario"}),
          1, 0);
    lista(g, "s_p_c_Ind_ativ", "Tipo de atividade predominante",
          itens({"0 - Industrial ou Equiparada a Industria", "1 - Prestador de Servico", "2 - Atividade de Comercio",
                 "3 - Atividade Financeira", "4 - Atividade Imobiliaria", "9 - Outros"}),
          2, 0);
    // The leading digit carries meaning: tipoDeSaida derives the output type from it. An item that
    // no longer began with its code would change what is stored.
    lista(g, "s_p_c_cod_inc_trib", "Código de incidência tributária",
          itens({"1 - ( L. Real ) = Escr. c/ Incid. exclus. nao-cumulativo  ",
                 "2 - ( L. Pres ) = Escr. c/ Incid. exclus. cumulativo         "}),
          3, 0);
    lista(g, "s_p_c_ind_aprop_cred", "Indicador de apropriação de crédito", itens({"1 - Apropriacao Direta", "2 - Rateio Proporcional"}),
          4, 0);
    lista(g, "s_p_c_cod_tipo_contr", "Tipo de contribuição",
          itens({"1 - Exclusivamente Aliquota Basica", "2 - Aliquotas Específicas"}), 5, 0);
    lista(g, "s_p_c_cod_Ind_c_Escr", "Indicador de crédito de escrituração",
          itens({"1 - Regime de Caixa", "2 - Regime de Compentencia - Consolidade", "9 - Regime de Compentencia - Detalhada"}), 6, 0);
    {
        // Two buttons stand for the single key s_p_c_Perfil, whose value is "A" or "B", so they
        // cannot be registered as "SIM"/"NAO" controls.
        auto* perfil = new QGroupBox(QStringLiteral("Perfil"));
        auto* l = new QHBoxLayout(perfil);
        rdPerfilA = new QRadioButton(QStringLiteral("Perfil A"));
        rdPerfilA->setObjectName(QStringLiteral("rdPerfilA"));
        rdPerfilB = new QRadioButton(QStringLiteral("Perfil B"));
        rdPerfilB->setObjectName(QStringLiteral("rdPerfilB"));
        l->addWidget(rdPerfilA);
        l->addWidget(rdPerfilB);
        g->addWidget(perfil, 7, 0, 1, 2);
    }
    caixa(g, "s_p_c_Versao_PC", "Versão de layout Sped Contribuições", 8, 0, 3);
    caixa(g, "s_p_c_Versao_Fiscal", "Versão de layout Sped Fiscal", 9, 0, 3);
    {
        auto* saida = new QGroupBox(QStringLiteral("Saida do SPED"));
        auto* l = new QHBoxLayout(saida);
        opcao(l, "s_p_c_chkSaidaEFD", "EFD");
        opcao(l, "s_p_c_chkSaidaPVA", "PVA");
        g->addWidget(saida, 10, 0, 1, 2);
        auto* st = new QGroupBox(QStringLiteral("Inicio Estoque ST"));
        auto* s = new QHBoxLayout(st);
        opcao(s, "IcmsStJunho", "Junho 2019");
        opcao(s, "IcmsStMarco", "Março 2019");
        opcao(s, "IcmsStNenhum", "Nenhum");
        opcao(s, "icmsFimSt", "Encerra ST");
        g->addWidget(st, 11, 0, 1, 2);
    }
    marca(g, "s_p_c_chkSpedFiscal", "Obrigado a SPED fiscal", 1, 2);
    marca(g, "s_p_c_chkPostoComb", "Posto de combustível", 2, 2);
    marca(g, "s_p_c_chkInc_cod_Mer", "Incremento de código do produto", 3, 2, 1);
    {
        // Built without caixa because the check box to its left already serves as its caption. It
        // must still be registered by hand, or its value would not be filled or collected.
        auto* inc = new QLineEdit(QStringLiteral("0"));
        inc->setObjectName(QStringLiteral("s_p_c_Cod_Mer_Inc"));
        inc->setMaxLength(9);
        g->addWidget(inc, 3, 3);
        m_controles[QStringLiteral("s_p_c_Cod_Mer_Inc")] = inc;
    }
    marca(g, "s_p_c_chkSobreFile", "Sobreescrever arquivo caso o mesmo já exista.", 4, 2);
    marca(g, "s_p_c_chkG_Cr_Icm_ST", "Gerar crédito de icms substituído", 5, 2);
    marca(g, "s_p_c_chk_rdzSimul", "Lancar RDZ simulada", 6, 2);
    auto* usaTrib = marca(g, "s_p_c_chk_usa_trib_p",
                          "Utilizar tributos do produto para dados do ECF ao inves\ndos dados do item de venda gravado ?", 7, 2);
    usaTrib->setMinimumHeight(36);
    marca(g, "s_p_c_chkGeraBlocoK", "Geração estoque dp Bloco K", 8, 2);
    // The state's revenue codes of the ICMS and own-state ICMS-ST obligations (empty: the defaults).
    caixa(g, "s_p_c_CodRecIcms", "Código de receita do ICMS próprio", 9, 2, vk::efd::kTamanhoCodigoReceita);
    caixa(g, "s_p_c_CodRecSt", "Código de receita do ICMS-ST do estado", 10, 2, vk::efd::kTamanhoCodigoReceita);
    caixa(g, "s_p_c_DiaVencIcms", "Dia de vencimento do ICMS próprio", 11, 2, 2);

    // ---- The desk fiscal printers ----
    {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        gridEcf = new vk::ui::DataGrid;
        gridEcf->setObjectName(QStringLiteral("gridEcf"));
        gridEcf->setDataSet(&tblEcf);
        vk::ui::DataGrid::Column c1, c2, c3;
        c1.caption = QString::fromUtf8("Número da ECF");
        c1.fieldName = QStringLiteral("nro_cx");
        c1.width = 120;
        c2.caption = QStringLiteral("Modelo da ECF");
        c2.fieldName = QStringLiteral("modecf");
        c2.width = 260;
        c3.caption = QString::fromUtf8("Número de série");
        c3.fieldName = QStringLiteral("nrofab");
        c3.width = 220;
        gridEcf->setGridColumns({c1, c2, c3});
        // The grid's keys have to pass through eventFilter before the grid handles them; without
        // this the shortcuts in the label below would not work.
        gridEcf->installEventFilter(this);
        v->addWidget(new QLabel(QString::fromUtf8("Insert ou seta para baixo na última linha: nova impressora; Ctrl+Delete: exclui a linha.")));
        v->addWidget(gridEcf);
        auto* h = new QHBoxLayout;
        btnDC = new QPushButton(QString::fromUtf8("Configura aliquotas de PIS COFINS direito a crédito"));
        btnDC->setObjectName(QStringLiteral("btnDC"));
        btnCP = new QPushButton(QString::fromUtf8("Configura aliquotas de PIS COFINS crédito presumido"));
        btnCP->setObjectName(QStringLiteral("btnCP"));
        h->addWidget(btnDC);
        h->addWidget(btnCP);
        h->addStretch();
        v->addLayout(h);
        pageControl->addTab(w, QStringLiteral("Configuração de impressoras fiscais - aliquotas de PIS / COFINS"));
    }

    // ---- The accounts ----
    const QStringList naturezas = itens({"01 - Contas do Ativo", "02 - Contas do Passivo", "03 - Patrimonio Liquido",
                                         "04 - Contas de Resultado", "05 - Contas de Compensação", "09 - Outras"});
    const QStringList tipos = itens({"S - Sintética", "A - Analítica"});
    // Both account tabs come from the same code. The first pass uses the plain keys and the second
    // appends "_PC", so "s_p_c_Ctb_NCC" becomes "s_p_c_Ctb_NCC_PC".
    for (const bool pc : {false, true}) {
        g = aba(pc ? "Configuração do plano de contas do SPED Contribuicoes" : "Configuração do plano de contas do inventário");
        const QString s = pc ? QStringLiteral("_PC") : QString();
        // Returns a temporary QByteArray, so constData() is valid just until the end of the
        // calling statement. That is enough, since the builders turn the key into a QString before
        // they return.
        auto chave = [&](const char* base) { return QByteArray(base) + s.toLatin1(); };
        lista(g, chave("s_p_c_Ctb_NCC").constData(), "Natureza da conta contábil", naturezas, 0, 0);
        lista(g, chave("s_p_c_Ctb_TC").constData(), "Indicador do tipo de conta", tipos, 1, 0);
        caixa(g, chave("s_p_c_Ctb_NC").constData(), "Nível da conta", 2, 0, 5);
        caixa(g, chave("s_p_c_Ctb_CC").constData(), "Código da conta", 3, 0);
        caixa(g, chave("s_p_c_Ctb_NmC").constData(), "Nome da conta", 4, 0);
        if (pc)
            caixa(g, "s_p_c_Ctb_DATA_PC", "Data de inclusao da Conta", 5, 0, 0, QStringLiteral("99/99/9999;_"));
    }

    // ---- The CFOP lists ----
    {
        auto* w = new QWidget;
        auto* h = new QGridLayout(w);
        // The key and the object name are separate because the first memo is named "memoCfop"
        // while its setting is s_p_c_ExcecaoCFOP_PC. Registration goes by the key.
        const struct {
            const char* chave;
            const char* nome;
            const char* legenda;
        } memos[] = {
            {"s_p_c_ExcecaoCFOP_PC", "memoCfop", "Listagem de CFOP com \nexceção para crédito de\nPIS / COFINS"},
            {"s_p_c_ExcluiBC_C190", "s_p_c_ExcluiBC_C190", "Listagem de CFOP que exclui\no Valor do documento para os registros C190\nSped ICMS / IPI"},
            {"s_p_c_Nao_gera_PC", "s_p_c_Nao_gera_PC", "Listagem de CFOP que não\ngera documento para PIS / COFINS"},
            {"s_p_c_cfop_X_E115", "s_p_c_cfop_X_E115", "Relação de CFOP com o registro E115\nCFOP=RS00000 ( cfop = codigo da tabela )\nTabela 5.2"},
        };
        int col = 0;
        for (const auto& m : memos) {
            auto* l = new QLabel(QString::fromUtf8(m.legenda));
            l->setMinimumHeight(48);
            h->addWidget(l, 0, col);
            auto* t = new QPlainTextEdit;
            t->setObjectName(QLatin1String(m.nome));
            h->addWidget(t, 1, col);
            m_controles[QLatin1String(m.chave)] = t;
            ++col;
        }
        btnBuscaNcmWeb = new QPushButton(QStringLiteral("Consulta tabela no portal Sped Tabelas"));
        btnBuscaNcmWeb->setObjectName(QStringLiteral("btnBuscaNcmWeb"));
        btnBuscaNcmWeb->setToolTip(QStringLiteral("Tabela a ser consultada 5.2 do estado de referencia"));
        // Column 3 places the button under the fourth list, the one whose codes come from the
        // table it opens.
        h->addWidget(btnBuscaNcmWeb, 2, 3);
        pageControl->addTab(w, QStringLiteral("Lista de CFOP para geração de arquivos"));
    }
}

void TFrmEFDConfigPisCofins::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Runs its body once. Showing the window again must not load the settings anew, as that would
// overwrite what the user has typed and not yet saved.
void TFrmEFDConfigPisCofins::FormActivate()
{
    if (!m_primeiraAtivacao)
        return;
    m_primeiraAtivacao = false;
    // May be null; the window then works with its plain buttons and without the title bar, the
    // quick menu and the wait notice.
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (u) {
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Salvar"), QString::fromUtf8("configuração"), btnSave, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Confirmar"), QString::fromUtf8("configuração e sair"), Confirmar, 3, tolBar, 0);
        u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, kTitulo);
        u->CriarMenuRapido(this, kChaveForm);
        u->Aguarde(QStringLiteral("CRIAR"), QString::fromUtf8("Lendo configurações."));
    }
    pageControl->setCurrentIndex(0);
    // Both ways out close the wait notice opened above: the error path before it shows its
    // message, the normal path after the controls are filled.
    try {
        preenche(vk::efd::leConfigEfd(m_ctx));
    } catch (const vk::db::DbError& e) {
        if (u)
            u->Aguarde(QStringLiteral("FECHAR"));
        mensagem(e.what());
        return;
    }
    if (u)
        u->Aguarde(QStringLiteral("FECHAR"));
    vk::ui::realign(pnlPrincipal);
}

// Overwrites the whole window, including unsaved input, so it must run only on the first load or
// after a successful save. The map does not tell the kind of control, hence the chain of casts.
void TFrmEFDConfigPisCofins::preenche(const vk::efd::ConfigEfd& c)
{
    for (auto it = m_controles.cbegin(); it != m_controles.cend(); ++it) {
        const QString& k = it.key();
        if (auto* m = qobject_cast<QPlainTextEdit*>(it.value())) {
            m->setPlainText(c.memos.value(k));
        } else if (auto* cb = qobject_cast<QCheckBox*>(it.value())) {
            cb->setChecked(c.chaves.value(k) == QLatin1String("SIM"));
        } else if (auto* rb = qobject_cast<QRadioButton*>(it.value())) {
            // Within a group, checking one button clears its siblings. If two keys of a group were
            // both stored as "SIM", the one filled last stays on.
            rb->setChecked(c.chaves.value(k) == QLatin1String("SIM"));
        } else if (auto* e = qobject_cast<QLineEdit*>(it.value())) {
            e->setText(c.chaves.value(k));
        } else if (auto* co = qobject_cast<QComboBox*>(it.value())) {
            // The store keeps 50 characters: the item whose text begins with the stored one.
            const QString v = c.chaves.value(k);
            // With 50 characters kept, the first incidence item comes back ending in "nao-cumu".
            // The full item starts with that text, so it is found. The trimmed comparison also
            // finds a value whose outer blanks were lost.
            int i = -1;
            for (int n = 0; n < co->count() && !v.trimmed().isEmpty(); ++n)
                if (co->itemText(n).startsWith(v) || co->itemText(n).trimmed().startsWith(v.trimmed())) {
                    i = n;
                    break;
                }
            if (i < 0 && !v.trimmed().isEmpty()) {
                co->addItem(v); // a value of an older list stays shown as it was saved
                i = co->count() - 1;
            }
            // With an empty stored value the index stays -1, which shows a blank combo that coleta
            // reads back as empty text.
            co->setCurrentIndex(i);
        }
    }
    (c.valor("s_p_c_Perfil") == QLatin1String("A") ? rdPerfilA : rdPerfilB)->setChecked(true);
    s_p_c_PathFile->setText(c.pasta);
    s_p_c_EmailCtb->setText(c.email);
    // Needed because this method runs again after each save; without it the printers would be
    // appended to those already in the table.
    tblEcf.EmptyDataSet();
    for (const vk::efd::ImpressoraEcf& i : c.impressoras)
        tblEcf.AppendRecord({i.numero, i.modelo, i.serie});
    tblEcf.First();
}

// Not a plain read: it may post or cancel the row being edited in the printers' grid, and it moves
// the table's cursor. Boxes with a mask go through textoMascara, so an untouched one yields empty
// text instead of separators.
vk::efd::ConfigEfd TFrmEFDConfigPisCofins::coleta()
{
    vk::efd::ConfigEfd c;
    for (auto it = m_controles.cbegin(); it != m_controles.cend(); ++it) {
        const QString& k = it.key();
        if (auto* m = qobject_cast<QPlainTextEdit*>(it.value()))
            c.memos[k] = m->toPlainText();
        else if (auto* cb = qobject_cast<QCheckBox*>(it.value()))
            c.chaves[k] = cb->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NAO");
        else if (auto* rb = qobject_cast<QRadioButton*>(it.value()))
            c.chaves[k] = rb->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NAO");
        else if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            c.chaves[k] = e->inputMask().isEmpty() ? e->text() : textoMascara(e);
        else if (auto* co = qobject_cast<QComboBox*>(it.value()))
            c.chaves[k] = co->currentText();
    }
    // Anything but Perfil A is collected as "B". preenche applies the same rule, so a profile that
    // was never set shows as B and is saved as "B".
    c.chaves[QStringLiteral("s_p_c_Perfil")] = rdPerfilA->isChecked() ? QStringLiteral("A") : QStringLiteral("B");
    c.pasta = s_p_c_PathFile->text();
    c.email = s_p_c_EmailCtb->text();
    // A row still in edit is taken as typed; an empty appended one is dropped.
    if (gridEcf->dataSetModel().rowModified())
        gridEcf->dataSetModel().post();
    else
        gridEcf->dataSetModel().cancel();
    // Any edit still pending on the table is settled before the loop moves the cursor through the
    // rows.
    tblEcf.CheckBrowseMode();
    for (tblEcf.First(); !tblEcf.Eof(); tblEcf.Next())
        c.impressoras.push_back({tblEcf.FieldByName(QStringLiteral("nro_cx")).AsString(),
                                 tblEcf.FieldByName(QStringLiteral("modecf")).AsString(),
                                 tblEcf.FieldByName(QStringLiteral("nrofab")).AsString()});
    return c;
}

// True means the settings were committed and the window reloaded. After a refusal or a failure the
// controls keep what was typed, so the user can correct it and try again.
bool TFrmEFDConfigPisCofins::SalvarTudo()
{
    const vk::efd::ConfigEfd c = coleta();
    // gravaConfigEfd makes the same check, but testing first lets a bad field appear as an
    // ordinary message, while mostraFalhaGravacao is kept for saves that failed.
    const QString erro = vk::efd::validaConfigEfd(c);
    if (!erro.isEmpty()) {
        mensagem(erro);
        return false;
    }
    // Starts out as a failure and is replaced by the result of the save or, on a database
    // exception, by the general message that the transaction did not go through.
    vk::Gravacao g = vk::Gravacao::falha(QString());
    try {
        g = vk::efd::gravaConfigEfd(m_ctx, c);
    } catch (const vk::db::DbError&) {
        g = vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
    if (!g) {
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return false;
    }
    // The printers as kept (the incomplete rows dropped) and the increment as saved.
    preenche(vk::efd::leConfigEfd(m_ctx));
    return true;
}

void TFrmEFDConfigPisCofins::btnVoltarClick()
{
    if (pergunta(QStringLiteral("Deseja sair sem gravar?")))
        reject();
}

void TFrmEFDConfigPisCofins::btnSaveClick()
{
    // The result is not needed: SalvarTudo has already reported any problem, and the window stays
    // open either way.
    if (pergunta(QString::fromUtf8("Confirma configuração?")))
        SalvarTudo();
}

void TFrmEFDConfigPisCofins::ConfirmarClick()
{
    // The order of the conditions matters: nothing is saved before the user agrees, and the window
    // closes only after a successful save.
    if (pergunta(QString::fromUtf8("Confirma configuração e sair?")) && SalvarTudo())
        accept();
}

// One button drives three steps, kept in m_passoBusca: 0 opens the list of states, 1 takes the
// state and opens its cities, 2 takes the city and returns to 0. The button's text tells the user
// which step comes next.
void TFrmEFDConfigPisCofins::btnBuscaEstadosClick()
{
    // Reached only if the constructor found no tables. The object is kept in a member, so
    // m_tabelas stays valid for later clicks and the tables are not created again.
    if (!m_tabelas) {
        m_tabelasProprias = std::make_unique<TabelasIbge>();
        m_tabelas = m_tabelasProprias.get();
    }
    switch (m_passoBusca) {
    case 0: {
        // The message does not end the step: the grids open with whatever the tables hold, and the
        // next two steps test for empty tables before reading a record.
        if (const Veredicto v = m_tabelas->CreateFileEstadoCidade(); !v.livre()) vk::ui::ShowMessage(v.texto);
        gridEstados->setDataSet(&m_tabelas->tblEstados);
        gridCidades->setDataSet(&m_tabelas->tblCidades);
        // Here "Estado" is the state's numeric code, which also links the cities to their state.
        // The grid column captioned Estado shows the field "Nome".
        m_tabelas->tblEstados.setIndexFieldNames(QStringLiteral("Estado"));
        vk::ui::DataGrid::Column e1, e2, c1, c2;
        e1.caption = QStringLiteral("UF");
        e1.fieldName = QStringLiteral("UF");
        e1.width = 40;
        e2.caption = QStringLiteral("Estado");
        e2.fieldName = QStringLiteral("Nome");
        e2.width = 220;
        gridEstados->setGridColumns({e1, e2});
        c1.caption = QStringLiteral("Cidade");
        c1.fieldName = QStringLiteral("Cidade");
        c1.width = 230;
        c2.caption = QString::fromUtf8("Código IBGE");
        c2.fieldName = QStringLiteral("cod_ibge");
        c2.width = 90;
        gridCidades->setGridColumns({c1, c2});
        // Both grids start at the same point because they take turns: the states are hidden before
        // the cities appear.
        gridEstados->setGeometry(320, 50, 300, 275);
        gridCidades->setGeometry(320, 50, 350, 275);
        gridEstados->show();
        gridEstados->raise();
        gridEstados->setFocus();
        // Widened to fit the longer texts of the next two steps; the last step restores the 22
        // pixels and the "...".
        btnBuscaEstados->setFixedWidth(122);
        btnBuscaEstados->setText(QStringLiteral("Confirmar estado"));
        m_passoBusca = 1;
        break;
    }
    case 1: {
        gridEstados->hide();
        // With no states loaded the code becomes 0, so the record is not read from an empty table.
        const int estado = m_tabelas->tblEstados.IsEmpty() ? 0 : m_tabelas->tblEstados.FieldByName(QStringLiteral("Estado")).AsInteger();
        // The state code is captured by value because the table keeps the filter after this method
        // has returned.
        m_tabelas->tblCidades.setFilterFunction(
            [estado](const vk::db::MemTable& t) { return t.FieldByName(QStringLiteral("Estado")).AsInteger() == estado; });
        m_tabelas->tblCidades.setFiltered(true);
        m_tabelas->tblCidades.First();
        gridCidades->show();
        gridCidades->raise();
        gridCidades->setFocus();
        btnBuscaEstados->setText(QStringLiteral("Confirmar cidade"));
        m_passoBusca = 2;
        break;
    }
    // Takes the city under the cursor, which is the first of the state if the user did not move.
    // When the state has no cities, the code already in the box is left as it was.
    default:
        if (!m_tabelas->tblCidades.IsEmpty())
            edit(QStringLiteral("s_p_c_CodMunCtb"))->setText(m_tabelas->tblCidades.FieldByName(QStringLiteral("cod_ibge")).AsString());
        gridCidades->hide();
        // The tables may belong to the caller or be the global ones, so the filter must not stay
        // behind: other users would see the cities of one state only.
        m_tabelas->tblCidades.setFiltered(false);
        m_tabelas->tblCidades.setFilterFunction(nullptr);
        btnBuscaEstados->setText(QStringLiteral("..."));
        btnBuscaEstados->setFixedWidth(22);
        m_passoBusca = 0;
        break;
    }
}

void TFrmEFDConfigPisCofins::abreTabelaAliquotas(const QString& nome)
{
    // The business library writes the two tables with their standard rates when they are missing.
    const QString pasta = vk::os::programFolder();
    TfrmFuncoesAplicativo::gravaArquivosAliquotas(pasta);
    const QString arquivo = QDir(pasta).filePath(nome);
    // Tested after the attempt to write the files, so a table that could not be created gives a
    // message with its full path and not an attempt to open nothing.
    if (!QFile::exists(arquivo)) {
        mensagem(QString::fromUtf8("Arquivo não localizado: ") + QDir::toNativeSeparators(arquivo));
        return;
    }
    if (abreArquivo)
        abreArquivo(arquivo);
}

void TFrmEFDConfigPisCofins::btnDCClick() { abreTabelaAliquotas(QStringLiteral("Tabela_Aliq_PC_DC.txt")); }

void TFrmEFDConfigPisCofins::btnCPClick() { abreTabelaAliquotas(QStringLiteral("Tabela_Aliq_PC_CP.txt")); }

void TFrmEFDConfigPisCofins::btnBuscaNcmWebClick()
{
    // The address is a setting: the program fetches nothing itself, the browser opens it.
    QString endereco = m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(kChaveTabelasSped).trimmed() : QString();
    // A setting that is missing, blank or unreadable for lack of a config object falls back to the
    // built-in page.
    if (endereco.isEmpty())
        endereco = kPaginaTabelasSped;
    if (!endereco.startsWith(QLatin1String("https://"))) {
        mensagem(QString::fromUtf8("Endereço da consulta de tabelas inválido: ") + endereco);
        return;
    }
    if (abreEndereco)
        abreEndereco(endereco);
}

void TFrmEFDConfigPisCofins::keyPressEvent(QKeyEvent* e)
{
    // Enter moves on like Tab, except in the memos and the grids.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(focusWidget())) {
        // Returning here keeps Enter from reaching QDialog, which would press the default button;
        // in a dialog, push buttons such as btnBuscaEstados can take that role.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmEFDConfigPisCofins::eventFilter(QObject* o, QEvent* e)
{
    // The printers' grid: Insert, or Down on the last row, adds a printer; Ctrl+Delete drops one.
    if (o == gridEcf && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        vk::ui::DataSetModel& m = gridEcf->dataSetModel();
        // The row is -1 when no cell is current. In an empty grid the Down test reads -1 >= -1, so
        // Down adds the first printer; with three rows it takes effect from row 2.
        const int linha = gridEcf->currentIndex().row();
        // hasAppendedRow keeps repeated Down presses from piling up blank rows. Insert does not
        // have this limit; rows left incomplete are dropped on saving anyway.
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && linha >= m.rowCount() - 1 && !m.hasAppendedRow())) {
            m.appendRow();
            // Moves to the first column of the new row so that typing starts with the printer's
            // number. Returning true keeps the grid from acting on the same key.
            gridEcf->setCurrentIndex(m.index(m.rowCount() - 1, 0));
            return true;
        }
        // Asks for a current row, so Ctrl+Delete in an empty grid is passed on without touching
        // the model.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier) && linha >= 0) {
            m.deleteRow(linha);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Uses the application's own dialogs when the context has them and a plain message box otherwise,
// so the window can report errors in both settings.
void TFrmEFDConfigPisCofins::mensagem(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else
        vk::ui::ShowMessage(texto);
}

// Chooses between the same two kinds of dialog as mensagem. Callers go ahead only on true, so any
// other answer leaves the settings and the window as they are.
bool TFrmEFDConfigPisCofins::pergunta(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        return u->Confirma(texto, QStringLiteral("Pergunta"), 12);
    return vk::ui::AskYesNo(texto, QStringLiteral("Pergunta"));
}
