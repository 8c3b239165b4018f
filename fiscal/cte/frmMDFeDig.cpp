/*
 * Runs the entry dialog for one new MDF-e: header data, the list of fiscal documents it carries,
 * cargo totals, vehicles, driver and insurance. The widgets themselves are the working state, with
 * the document rows in `tblItens`; `mdfeDaTela` gathers both into an `MdfeDigitado`, the
 * `vk::mdfe` functions work on that copy, and `poeMunicipios` or `poeTotais` write the results
 * back to the screen. A document is typed by hand or comes from an XML file, a CT-e or an invoice
 * through `tomaDocumento`, and joins the list once `btnSalvaItemClick` accepts it. Two nested
 * modes decide which buttons work, one for the manifest and one for the document being entered,
 * and the manifest mode has to be set first. `btnConfirmaClick` validates, stores and closes with
 * the new code in `m_codigo`.
 */
#include "frmMDFeDig.h"

#include <base/frmfuncvkq.h>
#include <core/DialogosArquivo.h>
#include <core/frmBuscaCidades.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/ui/DataBinding.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::db::FieldType;

namespace {

// Answers the integer kept as the item's data, not its position. With nothing chosen it gives 0,
// which the rest of the dialog uses as "no code".
int codigo(const QComboBox* cb) { return cb->currentIndex() < 0 ? 0 : cb->currentData().toInt(); }

// Chooses by the stored code. `findData` gives -1 for a code that is not in the list, so an
// unknown code clears the box instead of keeping the former choice.
void escolhe(QComboBox* cb, const QVariant& dado) { cb->setCurrentIndex(cb->findData(dado)); }

// `checkedId` is -1 for a group with nothing ticked; it is raised to 0 so that a blank group reads
// back as the same value that `marca` takes to blank it.
int marcado(const QButtonGroup* g) { return qMax(0, g->checkedId()); }

// Ticks the button of the value; 0 (or an unknown value) leaves the group blank.
void marca(QButtonGroup* g, int id)
{
    // An exclusive group refuses to untick its checked button, so blanking it works only while the
    // exclusivity is off.
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons()) b->setChecked(g->id(b) == id);
    g->setExclusive(true);
}

// The query must give the code in its first column and the label in its second. Runs in the
// caller's transaction and replaces whatever the box held.
void encheDe(QComboBox* cb, vk::db::Database& db, vk::db::Transaction& tx, const QString& sql)
{
    cb->clear();
    vk::db::Query q(db, sql, {}, &tx);
    for (q.Open(); !q.Eof(); q.Next()) cb->addItem(q.Fields(1).AsString().trimmed(), q.Fields(0).AsInteger());
    q.Close();
    // Qt selects the first item added to an empty box, so the choice is cleared at the end;
    // otherwise the first driver or vehicle would look chosen by the user.
    cb->setCurrentIndex(-1);
}

// Both the order and the wording count: `addCte` proposes an entry by its position, and
// `mdfeDaTela` takes the whole text, number included, as the cargo type.
const char* const kTiposCarga[] = {"01 - Granel sólido",
                                   "02 - Granel líquido",
                                   "03 - Frigorificada",
                                   "04 - Conteinerizada",
                                   "05 - Carga Geral",
                                   "06 - Neogranel",
                                   "07 - Perigosa (granel sólido)",
                                   "08 - Perigosa (granel líquido)",
                                   "09 - Perigosa (carga frigorificada)",
                                   "10 - Perigosa (conteinerizada)",
                                   "11 - Perigosa (carga geral)"};

// The key in eleven groups of four digits.
const QString kMascaraChave = QStringLiteral("9999 9999 9999 9999 9999 9999 9999 9999 9999 9999 9999;_");

} // namespace

// Builds the dialog idle, with empty lists: the database is read later, in `FormActivate`. The
// number format is taken once here, and `valor`, `mostra` and the grid share it, so what one
// writes the other can read.
TfrmMDFeDig::TfrmMDFeDig(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_formato(TfrmCadastroPadrao::formatoNumeros())
{
    setObjectName(QStringLiteral("frmMDFeDig"));
    setWindowTitle(QString::fromUtf8("Lançamento de MDF-e"));
    const FieldType S = FieldType::String, I = FieldType::Integer, N = FieldType::Numeric, D = FieldType::Date;
    // The order of these fields is the order in which `btnSalvaItemClick` passes its values to
    // `AppendRecord`; a field added or moved here must be moved there too. The 44 characters of
    // the key are the eleven groups of four digits in the mask, without the spaces.
    for (const auto& [nome, tipo, tam, esc] : std::initializer_list<std::tuple<const char*, FieldType, int, int>>{
             {"modelo", I, 0, 0}, {"nro_nota", I, 0, 0}, {"serie", I, 0, 0}, {"data_emi", D, 0, 0}, {"chavenfe", S, 44, 0},
             {"nPeso", N, 18, 4}, {"vProd", N, 15, 2}, {"vTot", N, 15, 2}})
        tblItens.addField(QLatin1String(nome), tipo, tam, esc);
    tblItens.CreateDataSet();
    montaJanela();
    // The manifest mode comes before the item mode, because the latter looks at whether the tabs
    // are enabled to decide on the save and cancel buttons.
    Habilita_desabilita_painel(1);
    Habilita_desabilita_painel_Item(1);
}

TfrmMDFeDig::~TfrmMDFeDig() = default;

// Creates the widgets and assigns them to the members, tab by tab. The helper lambdas take the
// member pointers by reference and fill them, so a `connect` or a loop that uses a widget has to
// come after the call that creates it.
void TfrmMDFeDig::montaJanela()
{
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto botao = [this](QToolButton*& b, const char* nome, const char* texto, QHBoxLayout* onde) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        onde->addWidget(b);
    };
    botao(btnSair, "btnSair", "Voltar", barra);
    botao(btnIncluir, "btnIncluir", "Incluir MDF-e", barra);
    botao(btnConfirma, "btnConfirma", "Salvar MDF-e", barra);
    botao(btnCancela, "btnCancela", "Cancelar MDF-e", barra);
    barra->addStretch();
    v->addLayout(barra);
    connect(btnSair, &QToolButton::clicked, this, [this] { reject(); });
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmMDFeDig::btnIncluirClick);
    connect(btnConfirma, &QToolButton::clicked, this, [this] { btnConfirmaClick(); });
    connect(btnCancela, &QToolButton::clicked, this, &TfrmMDFeDig::btnCancelaClick);

    pgcMdfe = new QTabWidget(this);
    pgcMdfe->setObjectName(QStringLiteral("pgcMdfe"));
    v->addWidget(pgcMdfe, 1);
    auto aba = [this](const char* titulo) {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        pgcMdfe->addTab(w, QString::fromUtf8(titulo));
        return g;
    };
    // Returns the widget with its own type, so that creating, naming, storing in the member and
    // adding to the layout fit in one expression.
    auto nomeia = [](auto* w, const char* nome) {
        w->setObjectName(QLatin1String(nome));
        return w;
    };
    auto legenda = [](const char* t) { return new QLabel(QString::fromUtf8(t)); };
    auto linha = [&nomeia](const char* nome, int max = 0) {
        auto* e = nomeia(new QLineEdit, nome);
        if (max > 0) e->setMaxLength(max);
        return e;
    };
    auto numero = [&linha](const char* nome) {
        auto* e = linha(nome);
        e->setAlignment(Qt::AlignRight);
        // Amounts take digits and the separators only: no sign, no letters.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]{0,20}")), e));
        return e;
    };
    // Nine digits at most keep the number within an `int`: 999999999 is below 2147483647, so
    // `toInt` cannot overflow on what is typed here.
    auto inteiro = [&linha](const char* nome) {
        auto* e = linha(nome);
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
        return e;
    };
    auto data = [&nomeia](const char* nome) {
        auto* d = nomeia(new QDateEdit, nome);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    // The buttons get ids from 1 in the order given, matching the number at the start of their
    // texts. That leaves 0 free for "none ticked" in `marcado` and `marca`, so the order of the
    // texts decides the stored values.
    auto grupo = [this](const char* titulo, const char* nome, std::initializer_list<const char*> itens, QButtonGroup*& g, bool horizontal) {
        auto* box = new QGroupBox(QString::fromUtf8(titulo));
        box->setObjectName(QLatin1String(nome));
        QBoxLayout* l = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
        g = new QButtonGroup(this);
        int id = 1;
        for (const char* t : itens) {
            auto* r = new QRadioButton(QString::fromUtf8(t), box);
            l->addWidget(r);
            g->addButton(r, id++);
        }
        l->addStretch();
        return box;
    };
    auto busca = [this](QToolButton*& b, const char* nome, const char* dica) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QString::fromUtf8(dica));
        return b;
    };

    // Data.
    QGridLayout* d = aba("Dados");
    d->addWidget(legenda("Empresa"), 0, 0);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(edtEmpresa = nomeia(new QComboBox, "edtEmpresa"), 1);
        h->addWidget(lblCnpjEmpresa = nomeia(new QLabel, "lblCnpjEmpresa"));
        d->addLayout(h, 0, 1, 1, 3);
        // Also fires while `carregaListas` fills the box. The CNPJ is looked up again at each
        // change of company, and the label is emptied when there is no number or the functions
        // object is absent.
        connect(edtEmpresa, &QComboBox::currentIndexChanged, this, [this] {
            TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
            const QString cnpj = f ? f->Load_CNPJ_Empresa(codigo(edtEmpresa)) : QString();
            lblCnpjEmpresa->setText(cnpj.isEmpty() ? QString() : FormataMascara(cnpj, QStringLiteral("CNPJ")));
        });
    }
    d->addWidget(legenda("Data de emissão"), 1, 0);
    d->addWidget(edtDtEmis = data("edtDtEmis"), 1, 1);
    d->addWidget(legenda("Hora da saída"), 1, 2);
    d->addWidget(edtHoraSai = linha("edtHoraSai"), 1, 3);
    edtHoraSai->setInputMask(QStringLiteral("99:99:99"));
    d->addWidget(legenda("Data inicio da vaigem"), 2, 0);
    d->addWidget(edtDataInicio = data("edtDataInicio"), 2, 1);
    d->addWidget(grupo("Tipo de emissor de documento", "grpTipoEmissor",
                       {"1 - Prestador de serviço de transporte - CTE", "2 - Transportador de carga própria - NFE"}, edtTipoEmissor, true),
                 3, 0, 1, 4);
    // Builds one row for a place of loading or unloading. The same helper serves both, so the two
    // groups keep the same limits and masks, which `escolheCidade` and `poeMunicipios` rely on
    // when they fill either side.
    auto municipio = [&](const char* titulo, const char* nome, QLineEdit*& uf, const char* nUf, QLineEdit*& cid, const char* nCid,
                         QToolButton*& b, const char* nB, const char* dica, QLineEdit*& cod, const char* nCod, QLineEdit*& cep,
                         const char* nCep) {
        auto* box = new QGroupBox(QString::fromUtf8(titulo));
        box->setObjectName(QLatin1String(nome));
        auto* h = new QHBoxLayout(box);
        h->addWidget(uf = linha(nUf, 2));
        uf->setMaximumWidth(40);
        h->addWidget(cid = linha(nCid, 50), 1);
        h->addWidget(busca(b, nB, dica));
        h->addWidget(legenda("Codigo"));
        h->addWidget(cod = linha(nCod));
        cod->setMaximumWidth(90);
        h->addWidget(legenda("CEP"));
        h->addWidget(cep = linha(nCep));
        cep->setInputMask(QStringLiteral("00.000-000;_"));
        cep->setMaximumWidth(100);
        // State, city and code must agree with each other, so they are not typed: they change
        // together, through the city search or a document that was read. Only the CEP stays open
        // to typing.
        for (QLineEdit* e : {uf, cid, cod}) e->setReadOnly(true);
        return box;
    };
    d->addWidget(municipio("Local do município de carregamento", "grpCarregamento", edtUfIn, "edtUfIn", edtCidIni, "edtCidIni",
                           btnBuscaCidadeini, "btnBuscaCidadeini", "Localizar cidade de inicio", edtCodCidCar, "edtCodCidCar", edtCepIn,
                           "edtCepIn"),
                 4, 0, 1, 4);
    d->addWidget(municipio("Local do município de descarregamento", "grpDescarregamento", edtUfFim, "edtUfFim", edtCidFim, "edtCidFim",
                           btnBuscaCidadeFim, "btnBuscaCidadeFim", "Localizar cidade final", edtCodCidDescarga, "edtCodCidDescarga",
                           edtCepFim, "edtCepFim"),
                 5, 0, 1, 4);
    // The loop runs after both groups are built, since it copies the button pointers. `inicio` is
    // captured with an initializer because a structured binding cannot be captured by its plain
    // name before C++20.
    for (auto [b, inicio] : {std::pair{btnBuscaCidadeini, true}, {btnBuscaCidadeFim, false}})
        connect(b, &QToolButton::clicked, this, [this, inicio = inicio] {
            const auto c = TfrmBuscaCidades::escolheCidade(this, inicio ? edtCidIni->text() : edtCidFim->text(),
                                                           inicio ? edtUfIn->text() : edtUfFim->text());
            // When the search ends without a city, the place already on the screen is left as it
            // was.
            if (c) escolheCidade(inicio, c->cidade, c->uf, c->ibge);
        });
    d->addWidget(legenda("Contratante - CTE"), 6, 0);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(edtcontratante = nomeia(new QComboBox, "edtcontratante"), 1);
        h->addWidget(busca(btnCliRem, "btnCliRem", "Localizar contratante"));
        d->addLayout(h, 6, 1, 1, 3);
        connect(btnCliRem, &QToolButton::clicked, this, &TfrmMDFeDig::btnCliRemClick);
    }
    d->addWidget(legenda("Estados que fazem parte da rota"), 7, 0, Qt::AlignTop);
    d->addWidget(edtUfRota = nomeia(new QPlainTextEdit, "edtUfRota"), 7, 1);
    d->addWidget(legenda("Observações gerais"), 7, 2, Qt::AlignTop);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(edtObs = nomeia(new QPlainTextEdit, "edtObs"), 1);
        h->addWidget(busca(btnhis, "btnhis", "Localizar histórico"), 0, Qt::AlignTop);
        d->addLayout(h, 7, 3);
        connect(btnhis, &QToolButton::clicked, this, &TfrmMDFeDig::btnhisClick);
    }
    // Tab leaves the memo instead of typing a tab character. Enter still breaks the line there, as
    // `keyPressEvent` excludes the memos.
    for (QPlainTextEdit* m : {edtUfRota, edtObs}) m->setTabChangesFocus(true);
    d->setRowStretch(7, 1);
    d->setColumnStretch(1, 1);
    d->setColumnStretch(3, 1);

    // Documents.
    QGridLayout* n = aba("Notas Fiscais / Volumes / Unidades");
    {
        auto* h = new QHBoxLayout;
        botao(btnIncluirItem, "btnIncluirItem", "Incluir item", h);
        botao(btnSalvaItem, "btnSalvaItem", "Salvar item", h);
        botao(btnCancelaItem, "btnCancelaItem", "Cancelar item", h);
        botao(btnExcluirItem, "btnExcluirItem", "Eliminar item", h);
        h->addSpacing(20);
        botao(btnxml, "btnxml", "XML", h);
        btnxml->setToolTip(QStringLiteral("Localizar arquivo XML"));
        botao(btnCte, "btnCte", "CTE", h);
        btnCte->setToolTip(QStringLiteral("Localizar CTE"));
        botao(btnNfe, "btnNfe", "NFE", h);
        btnNfe->setToolTip(QStringLiteral("Localizar NFE"));
        h->addStretch();
        n->addLayout(h, 0, 0, 1, 6);
    }
    n->addWidget(legenda("Modelo"), 1, 0);
    n->addWidget(edtModelo = nomeia(new QComboBox, "edtModelo"), 1, 1);
    // The model is stored as an integer next to its text: `escolhe` looks for it and `codigo`
    // reads it. A model without an item here would leave the box blank when a document of that
    // model is read.
    edtModelo->addItem(QStringLiteral("55"), 55);
    edtModelo->addItem(QStringLiteral("57"), 57);
    n->addWidget(legenda("Número"), 1, 2);
    n->addWidget(edtNumero = inteiro("edtNumero"), 1, 3);
    n->addWidget(legenda("Série"), 1, 4);
    n->addWidget(edtSerie = inteiro("edtSerie"), 1, 5);
    n->addWidget(legenda("Data de emissão"), 2, 0);
    n->addWidget(edtDataNota = data("edtDataNota"), 2, 1);
    n->addWidget(legenda("Chave da NFE/CTE"), 2, 2);
    n->addWidget(edtChave = linha("edtChave"), 2, 3, 1, 3);
    edtChave->setInputMask(kMascaraChave);
    n->addWidget(legenda("Peso total"), 3, 0);
    n->addWidget(edtPeso = numero("edtPeso"), 3, 1);
    n->addWidget(legenda("Valor total"), 3, 2);
    n->addWidget(edtValorTotal = numero("edtValorTotal"), 3, 3);
    gridNotas = nomeia(new vk::ui::ItemGrid, "gridNotas");
    gridNotas->setDataSet(&tblItens);
    gridNotas->setGridColumns({{QStringLiteral("Modelo"), QStringLiteral("modelo"), 60, true, {}},
                               {QStringLiteral("Nota Fiscal"), QStringLiteral("nro_nota"), 90, true, {}},
                               {QString::fromUtf8("Série"), QStringLiteral("serie"), 50, true, {}},
                               {QStringLiteral("Data"), QStringLiteral("data_emi"), 90, true, {}},
                               {QStringLiteral("Chave NFE / CTE"), QStringLiteral("chavenfe"), 340, true, {}},
                               {QStringLiteral("Peso"), QStringLiteral("nPeso"), 100, true, {}},
                               {QStringLiteral("Total Produtos"), QStringLiteral("vProd"), 110, true, {}},
                               {QStringLiteral("Total Nota"), QStringLiteral("vTot"), 110, true, {}}});
    // Weights are shown with four decimals, the scale of the `nPeso` field and of `edtPeso`.
    gridNotas->setNumberFormat(m_formato, {{QStringLiteral("nPeso"), 4}});
    n->addWidget(gridNotas, 4, 0, 1, 6);
    n->setRowStretch(4, 1);
    n->setColumnStretch(3, 1);
    connect(btnIncluirItem, &QToolButton::clicked, this, &TfrmMDFeDig::btnIncluirItemClick);
    connect(btnSalvaItem, &QToolButton::clicked, this, [this] { btnSalvaItemClick(); });
    connect(btnCancelaItem, &QToolButton::clicked, this, &TfrmMDFeDig::btnCancelaItemClick);
    connect(btnExcluirItem, &QToolButton::clicked, this, [this] { btnExcluirItemClick(); });
    // Choosing the file and reading it are kept apart, so `leXml` can also be called with a known
    // path. An empty path means that no file was chosen.
    connect(btnxml, &QToolButton::clicked, this, [this] {
        const QString arquivo = vk::core::escolheArquivoXml(this);
        if (!arquivo.isEmpty()) leXml(arquivo);
    });
    connect(btnCte, &QToolButton::clicked, this, &TfrmMDFeDig::btnCteClick);
    connect(btnNfe, &QToolButton::clicked, this, &TfrmMDFeDig::btnNfeClick);

    // Cargo values.
    QGridLayout* c = aba("Valores do CTE");
    c->addWidget(legenda("Valor total  da carga"), 0, 0);
    // This field and the weight below it are open to typing and also hold the running totals: the
    // next `mdfeDaTela` takes whatever they show, so a figure corrected by hand is the one carried
    // on.
    c->addWidget(edtValorTotalServico = numero("edtValorTotalServico"), 0, 1);
    c->addWidget(legenda("Peso total carga"), 1, 0);
    c->addWidget(edtFretePeso = numero("edtFretePeso"), 1, 1);
    c->addWidget(grupo("Tipo de peso", "grpKilos", {"01 - Kilos", "02 - Toneladas"}, edtKilos, true), 2, 0, 1, 2);
    c->addWidget(legenda("Produto predominante da carga"), 3, 0);
    c->addWidget(edtProdPredo = linha("edtProdPredo", 60), 3, 1);
    vk::ui::keepUpperCase(edtProdPredo);
    c->addWidget(legenda("Tipo de carga"), 4, 0);
    c->addWidget(edttipoCarga = nomeia(new QComboBox, "edttipoCarga"), 4, 1);
    // The items carry no data, so `codigo` would give 0 for this box; its choice is read as text.
    for (const char* t : kTiposCarga) edttipoCarga->addItem(QString::fromUtf8(t));
    c->setRowStretch(5, 1);
    c->setColumnStretch(2, 1);

    // Insurance and vehicles.
    QGridLayout* s = aba("Seguro / Veiculos");
    int r = 0;
    // The tuples carry the addresses of the members, as the boxes do not exist yet: the loop
    // creates each one and stores it through its address.
    for (auto [cb, nome, texto] : {std::tuple{&edtVeic1, "edtVeic1", "Veículo tração"}, {&edtVeic2, "edtVeic2", "Reboque 1"},
                                   {&edtVeic3, "edtVeic3", "Reboque 2"}, {&edtVeic4, "edtVeic4", "Reboque 3"},
                                   {&edtMotorista, "edtMotorista", "Motorista"}}) {
        s->addWidget(legenda(texto), r, 0);
        s->addWidget(*cb = nomeia(new QComboBox, nome), r++, 1, 1, 3);
    }
    s->addWidget(legenda("Nome da Seguradora"), r, 0);
    s->addWidget(edtNomeSeg = linha("edtNomeSeg", 30), r, 1);
    s->addWidget(legenda("CNPJ da seguradora"), r, 2);
    s->addWidget(edtCnpjSeg = linha("edtCnpjSeg"), r++, 3);
    edtCnpjSeg->setInputMask(QStringLiteral("00.000.000/0000-00;_"));
    s->addWidget(grupo("Responsável pelo seguro", "grpRespSeguro", {"1 - Emitente do MDFe", "2 - Responsavel pela contratação"},
                       edtRespSeguro, true),
                 r++, 0, 1, 4);
    s->addWidget(legenda("Nº da Apólice"), r, 0);
    s->addWidget(edtNApol = linha("edtNApol", 20), r, 1);
    s->addWidget(legenda("CNPJ /CPF do responsável"), r, 2);
    s->addWidget(edtCpfCnpjResp = linha("edtCpfCnpjResp", 18), r++, 3);
    // A validator instead of a mask, because the field takes two layouts: a formatted CPF has 14
    // characters and a formatted CNPJ 18, which is also the limit. It restricts the characters and
    // the length only.
    edtCpfCnpjResp->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]{0,18}")), edtCpfCnpjResp));
    s->addWidget(legenda("Número de averbaçao"), r, 0);
    s->addWidget(edtNAver = linha("edtNAver", 40), r++, 1, 1, 3);
    s->setRowStretch(r, 1);
    s->setColumnStretch(1, 1);
    s->setColumnStretch(3, 1);
    for (QLineEdit* e : {edtNomeSeg, edtNApol}) vk::ui::keepUpperCase(e);
}

// Fills the choice boxes from the databases. Each fill drops the current choice, so this has to
// run before `addCte` proposes values and not in the middle of an entry.
void TfrmMDFeDig::carregaListas()
{
    TdtmAplicativo& a = m_ctx.modAplicativo();
    a.dtmConectBanco(true);
    encheDe(edtMotorista, a.mainDb, a.mainTx, QStringLiteral("SELECT COD_MEC, NOM_MEC FROM MECANICO ORDER BY NOM_MEC"));
    // The label joins plate, description and state. In SQL, joining a NULL makes the whole text
    // NULL, so a missing description or state is replaced by an empty text and the plate still
    // shows. `TP_VEIC` is left as a parameter: 0 for the traction vehicle and 1 for the trailers.
    const QString veiculos = QStringLiteral("SELECT V.COD_VEI, V.PLA_VEI || ' - ' || COALESCE(V.DESC_VEI, '') || ' - ' || COALESCE(V.UF_VEI, '') "
                                            "FROM VEICULOS V WHERE V.COD_CLI = 0 AND V.TP_VEIC = %1 ORDER BY V.DESC_VEI");
    encheDe(edtVeic1, a.mainDb, a.mainTx, veiculos.arg(0));
    for (QComboBox* cb : {edtVeic2, edtVeic3, edtVeic4}) encheDe(cb, a.mainDb, a.mainTx, veiculos.arg(1));
    TdtmReceber& rec = m_ctx.modReceber();
    rec.dtmConectBanco(true);
    // Lists only the clients whose `ATIVO` is 'A'; `btnCliRemClick` can choose only among these.
    encheDe(edtcontratante, rec.mainDb, rec.mainTx, QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES WHERE ATIVO = 'A' ORDER BY NOME"));
    edtEmpresa->clear();
    // The blank company, code 0, is always in the first row: `addCte` falls back to it when the
    // user's company is not listed, and it is the only row when the management module is absent.
    edtEmpresa->addItem(QString(), 0);
    if (TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia))
        for (const QVariantMap& e : g->linhas(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"),
                                              QStringLiteral("CODIGO, NOME")))
            edtEmpresa->addItem(e.value(QStringLiteral("NOME")).toString().trimmed(), e.value(QStringLiteral("CODIGO")));
    const bool visivel = empresaVisivel();
    edtEmpresa->setVisible(visivel);
    lblCnpjEmpresa->setVisible(visivel);
    // The caption of the company has no member of its own, so it is found by its cell in the grid
    // of the first tab. It must stay at row 0, column 0 to be shown and hidden with the box.
    if (auto* l = qobject_cast<QGridLayout*>(edtEmpresa->parentWidget()->layout()))
        if (QLayoutItem* i = l->itemAtPosition(0, 0); i && i->widget()) i->widget()->setVisible(visivel);
}

// Decides more than the look of the first tab: `btnConfirmaClick` uses it to choose whether the
// company comes from the box or from the user's session, and passes it to the validation. Without
// a configuration store the answer is no.
bool TfrmMDFeDig::empresaVisivel() const
{
    ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config);
    return cfg && TextoParaBooleano(cfg->Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque")));
}

// Qt calls this at each showing of the window; `FormActivate` does its work only at the first one.
void TfrmMDFeDig::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Loads the lists and the column layout once for the life of the dialog. `btnIncluirClick` calls
// it as well, so an entry started before the window is shown finds its lists filled. The flag is
// raised before the loading, so a call made meanwhile returns at once.
void TfrmMDFeDig::FormActivate()
{
    if (m_ativado) return;
    m_ativado = true;
    carregaListas();
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->ConfigColunasGrid(gridNotas, QStringLiteral("Load"), QStringLiteral("frmMDFeDig"), true);
    pgcMdfe->setCurrentIndex(0);
}

// `accept` and `reject` both end here, so the column layout is saved whichever way the dialog
// closes. It is saved only after an activation: before that the saved layout was never loaded, and
// the default one would be written over it.
void TfrmMDFeDig::done(int resultado)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso(); u && m_ativado)
        u->ConfigColunasGrid(gridNotas, QStringLiteral("Save"), QStringLiteral("frmMDFeDig"), true);
    QDialog::done(resultado);
}

// Mode 2 opens the manifest for editing; any other value makes the window idle. While editing,
// "Voltar" is disabled, so the buttons for leaving are save and cancel.
void TfrmMDFeDig::Habilita_desabilita_painel(int modo)
{
    const bool edita = modo == 2;
    btnIncluir->setEnabled(!edita);
    btnSair->setEnabled(!edita);
    btnConfirma->setEnabled(edita);
    btnCancela->setEnabled(edita);
    pgcMdfe->setEnabled(edita);
}

// Mode 2 opens the fields of one document and hides the list; any other value goes back to the
// list. It reads the enabled state of the tabs, so `Habilita_desabilita_painel` has to be called
// before it when both change: after modes 1 and 1 save and cancel are off, after 2 and 1 they are
// on, and after 2 and 2 they are off again.
void TfrmMDFeDig::Habilita_desabilita_painel_Item(int modo)
{
    m_editandoItem = modo == 2;
    btnIncluirItem->setEnabled(!m_editandoItem);
    btnExcluirItem->setEnabled(!m_editandoItem);
    btnSalvaItem->setEnabled(m_editandoItem);
    btnCancelaItem->setEnabled(m_editandoItem);
    for (QWidget* w : std::initializer_list<QWidget*>{edtModelo, edtNumero, edtSerie, edtDataNota, edtChave, edtPeso, edtValorTotal})
        w->setEnabled(m_editandoItem);
    gridNotas->setVisible(!m_editandoItem);
    // A manifest cannot be saved while a document is being entered.
    for (QToolButton* b : {btnConfirma, btnCancela}) b->setEnabled(!m_editandoItem && pgcMdfe->isEnabled());
}

// Starts a new manifest. The lists come first because `addCte` chooses by code in them, and the
// tabs are enabled before the focus goes to the date, since a disabled field cannot take it.
void TfrmMDFeDig::btnIncluirClick()
{
    FormActivate();
    Habilita_desabilita_painel(2);
    Habilita_desabilita_painel_Item(1);
    pgcMdfe->setCurrentIndex(0);
    tblItens.CreateDataSet();
    addCte();
    edtDtEmis->setFocus();
}

// Puts the proposed values in the fields: the user's company, today for the issue, tomorrow for
// the start of the trip, and the first option for emitter and weight unit. The dialog is reused,
// so a new field has to be reset here as well, or it would carry over from the manifest before.
void TfrmMDFeDig::addCte()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const int empresa = f ? f->Load_Cod_Empresa().toInt() : 0;
    escolhe(edtEmpresa, empresa);
    // The user's company may be missing from the list, or be 0; the blank first row is chosen
    // then, so the box does not stay without a choice.
    if (edtEmpresa->currentIndex() < 0) edtEmpresa->setCurrentIndex(0);
    edtcontratante->setCurrentIndex(-1);
    for (QComboBox* cb : {edtMotorista, edtVeic1, edtVeic2, edtVeic3, edtVeic4}) cb->setCurrentIndex(-1);
    const QDate hoje = QDate::currentDate();
    edtDtEmis->setDate(hoje);
    edtDataInicio->setDate(hoje.addDays(1));
    edtHoraSai->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    marca(edtTipoEmissor, 1);
    marca(edtKilos, 1);
    // Position 4, counted from 0, is "05 - Carga Geral" in `kTiposCarga`.
    edttipoCarga->setCurrentIndex(4);
    for (QLineEdit* e : {edtUfIn, edtCidIni, edtCodCidCar, edtCepIn, edtUfFim, edtCidFim, edtCodCidDescarga, edtCepFim, edtProdPredo}) e->clear();
    for (QPlainTextEdit* m : {edtUfRota, edtObs}) m->clear();
    // An empty manifest goes through the same writers as later changes, so the codes and the
    // totals start in the format used for the rest of the entry.
    vk::mdfe::MdfeDigitado vazio;
    poeMunicipios(vazio);
    poeTotais(vazio);
    // The insurance of the last manifest is proposed.
    vk::mdfe::MdfeDigitado seguro;
    vk::mdfe::seguroProposto(m_ctx.modAplicativo(), seguro);
    edtNomeSeg->setText(seguro.nomeSeg);
    edtNApol->setText(seguro.nroApol);
    marca(edtRespSeguro, seguro.respSeg);
    edtCpfCnpjResp->setText(seguro.cpfCnpjResp);
    edtNAver->setText(seguro.nAver);
    edtCnpjSeg->setText(seguro.cnpjSeg);
    for (QLineEdit* e : {edtNumero, edtSerie, edtPeso, edtValorTotal}) e->clear();
    edtChave->clear();
}

// Closes with the rejected result and leaves `m_codigo` untouched. The typed values stay in the
// widgets until the next `btnIncluirClick` replaces them.
void TfrmMDFeDig::btnCancelaClick()
{
    Habilita_desabilita_painel(1);
    reject();
}

// The tabs are checked here too, because the method can be called without a click: a document can
// only be opened inside a manifest being edited.
void TfrmMDFeDig::btnIncluirItemClick()
{
    if (!pgcMdfe->isEnabled()) return;
    Habilita_desabilita_painel_Item(2);
    addItem();
}

// Blanks the fields for a document and proposes the model that suits the type of emitter. Only the
// search button of that type is shown: type 2 gets the invoices, while type 1, or none ticked,
// gets the CT-e.
void TfrmMDFeDig::addItem()
{
    const int tipo = marcado(edtTipoEmissor);
    escolhe(edtModelo, vk::mdfe::modeloDoEmissor(tipo));
    edtNumero->setText(QStringLiteral("0"));
    edtSerie->setText(QStringLiteral("0"));
    edtDataNota->setDate(QDate::currentDate());
    edtChave->clear();
    mostra(edtPeso, Decimal(), 4);
    mostra(edtValorTotal, Decimal(), 2);
    // Forgets the products total of a document read earlier; otherwise a document typed next would
    // be stored with the total of the former one.
    m_vprodLido.reset();
    btnCte->setVisible(tipo != 2);
    btnNfe->setVisible(tipo == 2);
    edtModelo->setFocus();
}

// Nothing was added to the list yet, so going back to it is enough; the fields are filled anew by
// the next `addItem`.
void TfrmMDFeDig::btnCancelaItemClick()
{
    Habilita_desabilita_painel_Item(1);
}

// Takes the fields as one document without judging them: the checks belong to `validaDocumento`. A
// number that does not parse becomes 0, and the key is cut down to its digits, dropping the spaces
// that the mask puts between the groups.
vk::mdfe::DocumentoMdfe TfrmMDFeDig::documentoDaTela() const
{
    vk::mdfe::DocumentoMdfe d;
    d.modelo = codigo(edtModelo);
    bool ok = false;
    d.numero = edtNumero->text().toInt(&ok);
    if (!ok) d.numero = 0;
    d.serie = edtSerie->text().trimmed().isEmpty() ? 0 : edtSerie->text().toInt(&ok);
    if (!ok) d.serie = -1;
    d.data = edtDataNota->date();
    d.chave = SoNumeros(edtChave->text());
    d.peso = valor(edtPeso);
    d.vtot = valor(edtValorTotal);
    // A document read from a source keeps its products total; a typed one has the document's.
    d.vprod = m_vprodLido.value_or(d.vtot);
    return d;
}

// Copies the rows by their index instead of stepping through the dataset, so the current record of
// the grid does not move. The result keeps the order of the rows, which `btnExcluirItemClick`
// needs to find a document by its line. An amount that cannot be read counts as zero.
QList<vk::mdfe::DocumentoMdfe> TfrmMDFeDig::documentos() const
{
    QList<vk::mdfe::DocumentoMdfe> l;
    auto campo = [this](int r, const char* f) { return tblItens.valueAt(r, tblItens.fieldIndex(QLatin1String(f))); };
    auto dec = [&](int r, const char* f) { return vk::decimalOf(campo(r, f)).value_or(Decimal()); };
    for (int r = 0; r < tblItens.RecordCount(); ++r) {
        vk::mdfe::DocumentoMdfe d;
        d.modelo = campo(r, "modelo").toInt();
        d.numero = campo(r, "nro_nota").toInt();
        d.serie = campo(r, "serie").toInt();
        d.data = campo(r, "data_emi").toDate();
        d.chave = campo(r, "chavenfe").toString();
        d.peso = dec(r, "nPeso");
        d.vprod = dec(r, "vProd");
        d.vtot = dec(r, "vTot");
        l << d;
    }
    return l;
}

// Checks the document against those already listed before it joins them, then adds it and updates
// the totals. Answers false, with the fields still open and the list unchanged, when it is
// refused.
bool TfrmMDFeDig::btnSalvaItemClick()
{
    Tger_uteis* dlg = m_ctx.dialogosEmUso();
    if (!m_editandoItem || !dlg) return false;
    const vk::mdfe::DocumentoMdfe d = documentoDaTela();
    const QStringList recusas = vk::mdfe::validaDocumento(d, documentos());
    if (!recusas.isEmpty()) {
        // The reasons are gathered in one message: "Limpar" goes first, "Montar" once for each
        // reason, and "Testar" last, with the heading. `btnConfirmaClick` follows the same
        // sequence.
        dlg->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
        for (const QString& m : recusas) dlg->MensagemObrigatorio(QStringLiteral("Montar"), m);
        dlg->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        return false;
    }
    // The values follow the order of the fields declared in the constructor. An invalid date is
    // stored as null, and `documentos` reads it back as an invalid date.
    tblItens.AppendRecord({d.modelo, d.numero, d.serie, d.data.isValid() ? QVariant(d.data) : QVariant(), d.chave, d.peso, d.vprod, d.vtot});
    // Taken after the row was appended: this copy has the new document in its list and, as totals,
    // those still on the screen. `poeTotais` then writes back only the totals.
    vk::mdfe::MdfeDigitado m = mdfeDaTela();
    vk::mdfe::somaDocumento(m, d);
    poeTotais(m);
    Habilita_desabilita_painel_Item(1);
    return true;
}

// Removes the current line of the grid after a confirmation and takes its document out of the
// totals. Does nothing while a document is being entered, as the grid is hidden then.
bool TfrmMDFeDig::btnExcluirItemClick()
{
    Tger_uteis* dlg = m_ctx.dialogosEmUso();
    if (m_editandoItem || !dlg || tblItens.RecordCount() == 0) return false;
    // Without a current line the index is -1 and the first document is taken; the confirmation
    // still comes before the removal.
    const int linha = qMax(0, gridNotas->currentIndex().row());
    if (linha >= tblItens.RecordCount()) return false;
    if (!dlg->Confirma(QStringLiteral("Eliminar item ?"), QStringLiteral("Pergunta"), 12)) return false;
    // The document is copied before its row goes, because its amounts are needed to correct the
    // totals.
    const vk::mdfe::DocumentoMdfe d = documentos().value(linha);
    vk::mdfe::MdfeDigitado m = mdfeDaTela();
    vk::mdfe::tiraDocumento(m, d);
    poeTotais(m);
    // Grid lines count from 0 and record numbers from 1: the third line has `linha` 2 and is
    // record 3.
    tblItens.setRecNo(linha + 1);
    tblItens.Delete();
    return true;
}

// The common end of the three sources: puts a document that was read in the fields, for the user
// to look at and save. On a reading error it shows the message and changes nothing. The list and
// the totals change only in `btnSalvaItemClick`.
void TfrmMDFeDig::tomaDocumento(const vk::mdfe::DocumentoLido& lido)
{
    Tger_uteis* dlg = m_ctx.dialogosEmUso();
    if (!lido.erro.isEmpty()) {
        if (dlg) dlg->Confirma(lido.erro, QStringLiteral("Mensagem"), 3);
        return;
    }
    // The sources can be used straight from the list, so the item fields are opened first when
    // needed. `addItem` has to run before the fields are filled, as it blanks them and drops
    // `m_vprodLido`.
    if (!m_editandoItem) {
        Habilita_desabilita_painel_Item(2);
        addItem();
    }
    const vk::mdfe::DocumentoMdfe& d = lido.documento;
    escolhe(edtModelo, d.modelo);
    edtNumero->setText(QString::number(d.numero));
    edtSerie->setText(QString::number(d.serie));
    // A document without a valid date leaves the date already shown, which `addItem` set to today.
    if (d.data.isValid()) edtDataNota->setDate(d.data);
    edtChave->setText(d.chave);
    mostra(edtPeso, d.peso, 4);
    mostra(edtValorTotal, d.vtot, 2);
    // The products total has no field on the screen, so it waits here until the item is saved.
    // With products of 900.00 in a document of 1000.00, the row gets 900.00 in `vProd` and 1000.00
    // in `vTot`; typed by hand, it would get 1000.00 in both.
    m_vprodLido = d.vprod;
    // The first document that brings a product names the predominant one; a text already there is
    // kept. The cut at 60 is the length of the field.
    if (edtProdPredo->text().trimmed().isEmpty()) edtProdPredo->setText(lido.produto.left(60).toUpper());
    // The places on the screen go in with the manifest, so the function works from what is already
    // chosen; only the municipalities are written back.
    vk::mdfe::MdfeDigitado m = mdfeDaTela();
    vk::mdfe::add_Mun_in_Mun_fim(m, m_ctx.modNfe(), lido.modelo, lido.ini, lido.fim);
    poeMunicipios(m);
}

// The ticked type of emitter goes along with the path, so it has to be chosen before the file is
// read.
void TfrmMDFeDig::leXml(const QString& caminho)
{
    tomaDocumento(vk::mdfe::documentoDoXml(caminho, marcado(edtTipoEmissor)));
}

// The search answers a text; an empty or non-numeric one converts to 0 and ends here without
// touching the item.
void TfrmMDFeDig::btnCteClick()
{
    Tger_uteis* dlg = m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!dlg || !f) return;
    const int codigo = dlg->Busca_dados_padrao({QStringLiteral("Cte")}).trimmed().toInt();
    if (codigo <= 0) return;
    tomaDocumento(vk::mdfe::documentoDoCte(m_ctx, *f, codigo));
}

// Works as `btnCteClick` does, over the sales invoices; `addItem` offers this button when the
// emitter carries its own cargo.
void TfrmMDFeDig::btnNfeClick()
{
    Tger_uteis* dlg = m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!dlg || !f) return;
    const int codigo = dlg->Busca_dados_padrao({QStringLiteral("NotasVenda")}).trimmed().toInt();
    if (codigo <= 0) return;
    tomaDocumento(vk::mdfe::documentoDaNota(m_ctx, *f, codigo));
}

// Without a client the former choice stays. A code that is not in the box, which lists the active
// clients, leaves it blank through `escolhe`.
void TfrmMDFeDig::btnCliRemClick()
{
    Tger_uteis* dlg = m_ctx.dialogosEmUso();
    if (!dlg) return;
    const int codigo = dlg->Busca_dados_padrao({QStringLiteral("Cliente")}).trimmed().toInt();
    if (codigo > 0) escolhe(edtcontratante, codigo);
}

void TfrmMDFeDig::btnhisClick()
{
    Tger_uteis* dlg = m_ctx.dialogosEmUso();
    if (!dlg) return;
    const int codigo = dlg->Busca_dados_padrao({QStringLiteral("Historico")}).trimmed().toInt();
    if (codigo <= 0) return;
    const QVariantMap h = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("HISTORICOS"), QStringLiteral("COD_HIS = :c"),
                                                               {{QStringLiteral("c"), codigo}}, QStringLiteral("HIS_NOTA"));
    // Replaces the whole text of the notes; it is not added to what was typed.
    edtObs->setPlainText(h.value(QStringLiteral("HIS_NOTA")).toString());
    edtObs->setFocus();
}

// Fills the four fields of one side together, so that state, city, code and CEP belong to the same
// place. The CEP is looked up by city and state and replaces the one typed before. The cuts at 50
// and 2 match the lengths of the fields.
void TfrmMDFeDig::escolheCidade(bool inicio, const QString& cidade, const QString& uf, int ibge)
{
    const QString cep = vk::mdfe::load_cep(m_ctx.modNfe(), cidade, uf);
    (inicio ? edtCidIni : edtCidFim)->setText(cidade.left(50));
    (inicio ? edtUfIn : edtUfFim)->setText(uf.left(2));
    (inicio ? edtCodCidCar : edtCodCidDescarga)->setText(QString::number(ibge));
    (inicio ? edtCepIn : edtCepFim)->setText(cep);
}

// Writes both sides at once, blank values included. To change only one of them, start from
// `mdfeDaTela`, as `tomaDocumento` does, or the other is overwritten.
void TfrmMDFeDig::poeMunicipios(const vk::mdfe::MdfeDigitado& m)
{
    edtUfIn->setText(m.ufIni);
    edtCidIni->setText(m.cidIni);
    edtCodCidCar->setText(QString::number(m.codMunCar));
    edtCepIn->setText(m.cepIni);
    edtUfFim->setText(m.ufFim);
    edtCidFim->setText(m.cidFim);
    edtCodCidDescarga->setText(QString::number(m.codMunDesc));
    edtCepFim->setText(m.cepFim);
}

// The fields are where the totals live between two documents, so what is written here is read back
// by the next `mdfeDaTela`: two decimals are kept for the value and four for the weight.
void TfrmMDFeDig::poeTotais(const vk::mdfe::MdfeDigitado& m)
{
    mostra(edtValorTotalServico, m.vlrTotServ, 2);
    mostra(edtFretePeso, m.vlrPesFrt, 4);
}

// An empty or unreadable amount counts as zero, so the callers need no check of their own.
Decimal TfrmMDFeDig::valor(const QLineEdit* e) const
{
    return vk::ui::parseDecimal(e->text(), m_formato).value_or(Decimal());
}

// Uses the same format that `valor` reads with; a number written in another way might not come
// back as the same amount.
void TfrmMDFeDig::mostra(QLineEdit* e, const Decimal& v, int casas)
{
    e->setText(vk::ui::formatNumber(v, casas, m_formato));
}

// Takes a copy of everything typed, with the documents included. A box without a choice and a
// group without a tick give 0. Nothing is validated here, as the copy is also used in the middle
// of an entry to update totals and places.
vk::mdfe::MdfeDigitado TfrmMDFeDig::mdfeDaTela()
{
    vk::mdfe::MdfeDigitado m;
    m.codEmp = codigo(edtEmpresa);
    m.dataEmi = edtDtEmis->date();
    m.dataPrev = edtDataInicio->date();
    m.horaEmi = edtHoraSai->text();
    m.tipoServ = marcado(edtTipoEmissor);
    m.ufIni = edtUfIn->text().trimmed();
    m.cidIni = edtCidIni->text().trimmed();
    m.codMunCar = edtCodCidCar->text().toInt();
    // A masked field is never an empty text: with nothing typed, Qt still returns the separators,
    // ".-" for this mask. So the digits decide whether it is blank, and a filled one keeps its
    // punctuation. The CNPJ of the insurer is handled in the same way.
    m.cepIni = SoNumeros(edtCepIn->text()).isEmpty() ? QString() : edtCepIn->text();
    m.ufFim = edtUfFim->text().trimmed();
    m.cidFim = edtCidFim->text().trimmed();
    m.codMunDesc = edtCodCidDescarga->text().toInt();
    m.cepFim = SoNumeros(edtCepFim->text()).isEmpty() ? QString() : edtCepFim->text();
    m.codRemet = codigo(edtcontratante);
    m.vlrTotServ = valor(edtValorTotalServico);
    m.vlrPesFrt = valor(edtFretePeso);
    m.tipoPeso = marcado(edtKilos);
    m.prodPredom = edtProdPredo->text().trimmed();
    m.outrasCarac = edttipoCarga->currentText();
    int i = 0;
    // The position has a meaning: 0 is the traction vehicle and 1 to 3 are the trailers, in the
    // order of the screen. A trailer left out keeps its place with a 0.
    for (QComboBox* cb : {edtVeic1, edtVeic2, edtVeic3, edtVeic4}) m.veiculos[i++] = codigo(cb);
    m.codMotor = codigo(edtMotorista);
    m.nomeSeg = edtNomeSeg->text().trimmed();
    m.cnpjSeg = SoNumeros(edtCnpjSeg->text()).isEmpty() ? QString() : edtCnpjSeg->text();
    m.respSeg = marcado(edtRespSeguro);
    m.nroApol = edtNApol->text().trimmed();
    m.cpfCnpjResp = edtCpfCnpjResp->text().trimmed();
    m.nAver = edtNAver->text().trimmed();
    m.ufRota = edtUfRota->toPlainText();
    m.obs = edtObs->toPlainText();
    m.documentos = documentos();
    return m;
}

// Asks, validates, stores and closes, in that order. Answers true only when the manifest was
// stored; at any earlier stop the dialog stays open with what was typed.
bool TfrmMDFeDig::btnConfirmaClick()
{
    Tger_uteis* dlg = m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    // The state of the button is checked because the method can be called without a click: it
    // refuses when no manifest is open and while a document is still being entered.
    if (!dlg || !f || !btnConfirma->isEnabled()) return false;
    if (!dlg->Confirma(QStringLiteral("Confirma MDFe ?"), QStringLiteral("Pergunta"), 12)) return false;
    // One copy is both validated and stored, so what was checked is what is written.
    const vk::mdfe::MdfeDigitado m = mdfeDaTela();
    const bool visivel = empresaVisivel();
    dlg->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& r : vk::mdfe::validaMdfe(m, visivel)) dlg->MensagemObrigatorio(QStringLiteral("Montar"), r);
    if (!dlg->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) return false;
    // With the company box hidden its choice is not what the user saw, so the session's company is
    // used. It has to be settled before the series is loaded, as the series is asked for that
    // company.
    const int empresa = visivel ? m.codEmp : f->Load_Cod_Empresa().toInt();
    const int serie = f->Load_Numero_NF(QStringLiteral("CAPTURASERIEMDFE"), QStringLiteral("S"), empresa, 0);
    const vk::mdfe::MdfeGravado g = vk::mdfe::GravaMdfe(m_ctx, m, serie, empresa);
    if (!g) {
        dlg->Confirma(g.motivo(), QStringLiteral("Aviso"), 3);
        return false; // what was typed stays
    }
    // The code is kept before `accept` ends the dialog, so it is already set when the caller
    // regains control.
    m_codigo = g.codigo;
    Habilita_desabilita_painel(1);
    accept();
    return true;
}

void TfrmMDFeDig::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control, except in the memos, an open list and the grid.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* w = focusWidget();
        auto* cb = qobject_cast<QComboBox*>(w);
        // An open list needs Enter to take its highlighted item, a memo to break the line, and the
        // grid may handle it by itself; in these cases the key follows the normal path of the
        // dialog.
        if (!qobject_cast<QPlainTextEdit*>(w) && !(cb && cb->view() && cb->view()->isVisible()) && !qobject_cast<vk::ui::ItemGrid*>(w)) {
            focusNextChild();
            return;
        }
    }
    if (e->key() == Qt::Key_Escape && btnConfirma->isEnabled()) return; // "Cancelar" leaves an entry
    QDialog::keyPressEvent(e);
}
