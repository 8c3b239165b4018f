/*
 * Runs the service order report dialog, with one tab for orders and one for products. Both tabs
 * are built from tables of filter rows, and widgets are later found again by object name, so the
 * names in the tables must match those used when reading. Print and sheet export share roda, which
 * validates the filters of the current tab through Leitor and then calls the matching print
 * function with callbacks for sheet rows and progress. The plate grids load their layout on the
 * first show and save it when the dialog ends.
 */
#include "MrgServicos.h"

#include <core/LayoutGrade.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <platform/ui/Align.h>

#include <memory>

namespace {

const QString kValorInvalido = QString::fromUtf8("Valor inválido.");
const QString kDataInvalida = QString::fromUtf8("Data inválida.");
const QString kMascaraData = QStringLiteral("99/99/9999;_");

// Decides which widget the constructor builds for a row: combos for Cliente, Funcionario and
// Analise, line edits for Numero, Data and Texto, and a box with no field for Nenhum.
enum class Tipo { Numero, Data, Texto, Cliente, Funcionario, Analise, Nenhum };

// One filter row: its box and up to two fields.
struct Filtro {
    // Object name of the check box. The filter readers look it up by this text, so a rename must
    // be made in both places.
    const char* chk;
    const char* texto;
    Tipo tipo;
    // Object names of the fields; a null pointer means the row has no such field and the builder
    // skips it.
    const char* campo1;
    const char* campo2;
};

// The rows fill the first column of the tab downwards and then the second, so their order is the
// order on screen. It has no effect on reading, which goes by name.
const Filtro kFiltrosOrdens[] = {
    {"chkCliente1", "Cliente", Tipo::Cliente, "edtCliente1", nullptr},
    {"chkNumero", "Número da ordem", Tipo::Numero, "edtNumero", "edtNumero2"},
    {"chkDataEmi", "Data da ordem", Tipo::Data, "edtData1", "edtData2"},
    {"chkPlaca", "Placa", Tipo::Texto, "edtPlaca", nullptr},
    {"chkordem", "Descrição da ordem", Tipo::Texto, "edtOrdem", nullptr},
    {"chkCod1", "Código da empresa", Tipo::Numero, "edtcod1", nullptr},
    {"chkDataF1", "Data de fechamento ", Tipo::Data, "edtDataF1", "edtDataF2_"},
    {"chkFicha1", "Número da ficha", Tipo::Texto, "edtFicha1", nullptr},
    {"chkQuemRec", "Quem Recebeu", Tipo::Funcionario, "edtQuemRec", nullptr},
    {"chkQuemFez", "Quem Fez", Tipo::Funcionario, "edtQuemFez", nullptr},
    {"chkQuemCon", "Quem Concluiu", Tipo::Funcionario, "edtQuemCon", nullptr},
    {"chkDataPrev", "Data de previsao de atendimento", Tipo::Data, "edtDataPrev1", "edtDataPrev2"},
    {"chkAnalise1", "Status para análise", Tipo::Analise, "edtAnalise1", nullptr},
    {"chkDataFat", "Data de faturamento", Tipo::Data, "edtDtFat1", "edtDtFat2"},
    {"chkLaudoConc", "OS com laudo conclusivo", Tipo::Nenhum, nullptr, nullptr},
};

// findChild searches the whole dialog and compares case, so a name must not occur on both tabs.
// That is why some names here differ from the other table only by a digit or an underscore, as
// edtDtFat1_ does from edtDtFat1.
const Filtro kFiltrosProdutos[] = {
    {"chkCliente", "Cliente", Tipo::Cliente, "edtCliente", nullptr},
    {"chkNroOrd2", "Número da ordem", Tipo::Numero, "edtNroOrd1", "edtNroOrd2"},
    {"chkDataEmi2", "Data da ordem", Tipo::Data, "edtDataOrd1", "edtDataOrd2"},
    {"chkPla2", "Placa", Tipo::Texto, "edtPla", nullptr},
    {"chkDesc", "Descrição da ordem", Tipo::Texto, "edtDesc", nullptr},
    {"chkCod2", "Código da empresa", Tipo::Numero, "edtCod2", nullptr},
    {"chkCodRed2", "Código reduzido", Tipo::Numero, "edtCodRed2", "edtcodRed22"},
    {"chkDataF2", "Data de fechamento", Tipo::Data, "edtDataF21", "edtDataF22"},
    {"chkFicha2", "Número da ficha", Tipo::Texto, "edtficha2", nullptr},
    {"chkQuemFez2", "Quem Fez", Tipo::Funcionario, "edtQuemFez2", nullptr},
    {"chkQuemCon2", "Quem Concluiu", Tipo::Funcionario, "edtQuemCon2", nullptr},
    {"chkdataLan", "Data de lançamento do item", Tipo::Data, "edtDataL1", "edtDataL2"},
    {"chkAnalise2", "Status para análise", Tipo::Analise, "edtAnalise2", nullptr},
    {"chkQuemRec2", "Quem Recebeu", Tipo::Funcionario, "edtQuemRec2", nullptr},
    {"chkDataFat2", "Data de faturamento", Tipo::Data, "edtDtFat1_", "edtDtFat2_"},
    {"chkMercadoria", "Nome do produto", Tipo::Texto, "edtMercadoria", nullptr},
    {"chkLaudoConc2", "OS com laudo conclusivo", Tipo::Nenhum, nullptr, nullptr},
};

// Position plus one is the status number that Leitor::status reports, so ticking the third entry
// selects 3. Inserting or moving an entry would change what the filter selects.
const char* const kStatus[] = {"1- Orçamento", "2- Em andamento", "3- Pronto", "4- Faturada", "5 - Garantia  andamento", "6-  Garantia pronta"};

QListWidget* listaStatus(const char* nome, QWidget* pai)
{
    auto* l = new QListWidget(pai);
    l->setObjectName(QLatin1String(nome));
    for (const char* s : kStatus) {
        auto* it = new QListWidgetItem(QString::fromUtf8(s), l);
        // The check state, not the selection, is what Leitor::status reads.
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    l->setEnabled(false);
    // Height for six rows without scrolling, plus the frame on both sides and a little slack. The
    // 6 is the length of kStatus, and the row height can only be measured once the items exist.
    l->setFixedHeight(l->sizeHintForRow(0) * 6 + 2 * l->frameWidth() + 4);
    return l;
}

// The grid starts hidden and without rows. The customer box shows it, and GravaPlaca fills it.
QTableWidget* gradePlacas(const char* nome, QWidget* pai)
{
    auto* g = new QTableWidget(0, 2, pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels({QStringLiteral("Placa"), QStringLiteral("Veiculo")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    g->setMaximumHeight(110);
    g->hide();
    return g;
}

} // namespace

// Finds the box at any depth below the dialog, or returns null when no child has that exact name
// and type. Most readers use the result directly, so a name passed here has to exist. The three
// lookups below work the same way.
QCheckBox* TMrgServicos::chk(const char* nome) const
{
    return findChild<QCheckBox*>(QLatin1String(nome));
}
QLineEdit* TMrgServicos::edt(const char* nome) const
{
    return findChild<QLineEdit*>(QLatin1String(nome));
}
QComboBox* TMrgServicos::combo(const char* nome) const
{
    return findChild<QComboBox*>(QLatin1String(nome));
}
QRadioButton* TMrgServicos::radio(const char* nome) const
{
    return findChild<QRadioButton*>(QLatin1String(nome));
}

TMrgServicos::TMrgServicos(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("MrgServicos"));
    setWindowTitle(QString::fromUtf8("Relatório de ordem de serviço"));
    rdp = frmRdp;
    // Without a configuration store mecanica keeps its initial value. The flag decides whether the
    // plate filters are shown and is also passed to both print functions.
    if (ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config))
        mecanica = cfg->Busca_Valor_Referencia(QStringLiteral("EdtModeloOS")).trimmed().toUpper() == QLatin1String("MECANICA");

    auto* barra = new QHBoxLayout;
    btnSair = new QPushButton(QStringLiteral("Voltar"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnExcel = new QPushButton(QStringLiteral("Excel"), this);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    for (QPushButton* b : {btnSair, btnImprimir, btnExcel}) {
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    auto* titulo = new QLabel(QStringLiteral("Vendas - OS"), this);
    barra->addStretch();
    barra->addWidget(titulo);

    // The lists the filters choose from.
    QList<std::pair<QString, int>> clientes, funcionarios;
    // Read once before the tabs are built, because both tabs fill their combos from the same
    // lists.
    QStringList analises;
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        try {
            for (const QVariantMap& c : r->linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"), QStringLiteral("CODIGO, NOME")))
                clientes << std::pair{c.value(QStringLiteral("NOME")).toString().trimmed(), c.value(QStringLiteral("CODIGO")).toInt()};
        } catch (const std::exception&) {
            // the receivables database is not connected: the customer filter lists nobody
        }
    }
    if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo)) {
        for (const QVariantMap& c : m->linhas(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC > 0"), {}, QStringLiteral("NOM_MEC"), QStringLiteral("COD_MEC, NOM_MEC")))
            funcionarios << std::pair{c.value(QStringLiteral("NOM_MEC")).toString().trimmed(), c.value(QStringLiteral("COD_MEC")).toInt()};
        // DISTINCT travels in the column argument, so a status used by many orders is offered
        // once.
        for (const QVariantMap& c : m->linhas(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("STATUS_ANALISE IS NOT NULL"), {}, QStringLiteral("STATUS_ANALISE"),
                                              QStringLiteral("DISTINCT STATUS_ANALISE")))
            analises << c.value(QStringLiteral("STATUS_ANALISE")).toString();
    }

    abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("abas"));
    // Builds one tab from its table. The list and grid are stored in the members passed by
    // reference, and the page's layout is returned so that the caller can add the option groups
    // below the filters.
    auto monta = [&](const QString& nomeAba, const Filtro* filtros, int n, QListWidget*& status, const char* chkStatus, QTableWidget*& grade,
                     const char* nomeGrade) {
        auto* pagina = new QWidget(abas);
        auto* sel = new QGroupBox(QString::fromUtf8("Seleção "), pagina);
        auto* g = new QGridLayout(sel);
        g->setVerticalSpacing(2);
        int linha = 0, coluna = 0;
        // Rows per column, with room for the extra "Imprime nome" line: 15 filters give (15 + 2) /
        // 2 = 8 and 17 give 9. The first 8 orders filters fill one column, and the other 7 plus
        // the extra line fill the 8 rows of the next.
        const int porColuna = (n + 2) / 2;
        for (int i = 0; i < n; ++i) {
            const Filtro& f = filtros[i];
            auto* c = new QCheckBox(QString::fromUtf8(f.texto), sel);
            c->setObjectName(QLatin1String(f.chk));
            // Each filter column takes three grid columns, one for the box and two for fields, so
            // the second starts at grid column 3.
            g->addWidget(c, linha, coluna * 3);
            QList<QWidget*> campos;
            for (const char* nome : {f.campo1, f.campo2}) {
                if (!nome) continue;
                QWidget* w = nullptr;
                if (f.tipo == Tipo::Cliente || f.tipo == Tipo::Funcionario || f.tipo == Tipo::Analise) {
                    auto* cb = new QComboBox(sel);
                    if (f.tipo == Tipo::Analise) {
                        cb->addItems(analises);
                        cb->setEditable(true);
                        // Adding items selects the first one. Clearing the text means a ticked
                        // filter needs a real choice or typed text, because an empty text is
                        // refused when the filters are read.
                        cb->setCurrentText(QString());
                    } else {
                        // The blank entry carries 0, which Leitor::escolhido treats as nothing
                        // chosen.
                        cb->addItem(QString(), 0);
                        for (const auto& [t, v] : f.tipo == Tipo::Cliente ? clientes : funcionarios) cb->addItem(t, v);
                    }
                    w = cb;
                } else {
                    auto* e = new QLineEdit(sel);
                    if (f.tipo == Tipo::Data) e->setInputMask(kMascaraData);
                    if (f.tipo == Tipo::Numero) {
                        e->setMaxLength(9);
                        // A number filter that is ticked and left alone reads as 0, which is
                        // accepted; a field that has been emptied is refused.
                        e->setText(QStringLiteral("0"));
                    }
                    w = e;
                }
                w->setObjectName(QLatin1String(nome));
                w->setEnabled(false);
                w->installEventFilter(this);
                campos << w;
            }
            // A lone field spans both field columns, so it lines up with the rows that have two.
            if (campos.size() == 1) g->addWidget(campos[0], linha, coluna * 3 + 1, 1, 2);
            else if (campos.size() == 2) {
                g->addWidget(campos[0], linha, coluna * 3 + 1);
                g->addWidget(campos[1], linha, coluna * 3 + 2);
            }
            // Rows of type Nenhum have no fields, and first() must not be called on an empty list.
            // The handler copies the list because campos ends with this pass of the loop.
            if (!campos.isEmpty())
                connect(c, &QCheckBox::toggled, this, [campos](bool on) {
                    for (QWidget* w : campos) w->setEnabled(on);
                    if (on) campos.first()->setFocus();
                });
            // The prefix matches chkQuemCon on one tab and chkQuemCon2 on the other. The extra box
            // goes on a line of its own, so linha is advanced here and once more below.
            if (QLatin1String(f.chk).startsWith(QLatin1String("chkQuemCon"))) {
                auto* nome = new QCheckBox(QStringLiteral("Imprime nome"), sel);
                nome->setObjectName(QLatin1String(f.chk) == QLatin1String("chkQuemCon") ? QStringLiteral("chkImprimenome") : QStringLiteral("chkImprimenome2"));
                g->addWidget(nome, ++linha, coluna * 3 + 1);
            }
            // When the column is full, the next filter starts at the top of the next one.
            if (++linha >= porColuna) {
                linha = 0;
                ++coluna;
            }
        }
        auto* cs = new QCheckBox(QStringLiteral("Status"), sel);
        cs->setObjectName(QLatin1String(chkStatus));
        // Comparing through QLatin1String compares the characters; comparing the two pointers
        // would not be reliable.
        status = listaStatus(chkStatus == QLatin1String("chkStatus") ? "edtStatus" : "edtStatus2", sel);
        QListWidget* lista = status;
        connect(cs, &QCheckBox::toggled, lista, &QWidget::setEnabled);
        // The filters end at row porColuna - 1, so this row lies below them in both columns.
        g->addWidget(cs, porColuna + 1, 0, Qt::AlignTop);
        g->addWidget(lista, porColuna + 1, 1, 1, 2);
        grade = gradePlacas(nomeGrade, sel);
        // Grid column 4 is where the second filter column has its fields, so the plates sit beside
        // the status list.
        g->addWidget(grade, porColuna + 1, 4, 1, 2);
        auto* l = new QVBoxLayout(pagina);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(sel);
        abas->addTab(pagina, nomeAba);
        return l;
    };
    // The first call creates tab 0, which roda takes as the orders report. Swapping the two calls
    // would make each tab run the other one's filters.
    QVBoxLayout* l1 = monta(QString::fromUtf8("Relatórios por ordem de serviço"), kFiltrosOrdens, int(std::size(kFiltrosOrdens)), edtStatus, "chkStatus",
                            GridPla, "GridPla");
    QVBoxLayout* l2 = monta(QString::fromUtf8("Relatório por produtos"), kFiltrosProdutos, int(std::size(kFiltrosProdutos)), edtStatus2, "chkStatus2",
                            GridPla2, "GridPla2");

    // Makes a group of radio buttons, or of check boxes when caixa is true. The first radio starts
    // checked so that the group has a choice from the beginning; check boxes start unticked.
    auto grupo = [](QWidget* pai, const QString& titulo, std::initializer_list<std::pair<const char*, const char*>> radios, bool caixa = false) {
        auto* b = new QGroupBox(titulo, pai);
        auto* l = new QVBoxLayout(b);
        l->setSpacing(1);
        bool primeiro = true;
        for (const auto& [nome, texto] : radios) {
            QAbstractButton* r = caixa ? static_cast<QAbstractButton*>(new QCheckBox(QString::fromUtf8(texto), b))
                                       : static_cast<QAbstractButton*>(new QRadioButton(QString::fromUtf8(texto), b));
            r->setObjectName(QLatin1String(nome));
            if (primeiro && !caixa) r->setChecked(true);
            primeiro = false;
            l->addWidget(r);
        }
        return b;
    };
    auto* op1 = new QHBoxLayout;
    op1->addWidget(grupo(this, QStringLiteral("Ordem de listagem"), {{"rdData", "Data de emissão"}, {"rdNroNota", "Número da ordem"}, {"rdCliente", "Cliente"}}));
    op1->addWidget(grupo(this, QString::fromUtf8("Modelo de impressão"), {{"rdOrdem", "Ordem de serviço"}, {"rdOrdemItens", "Ordem de serviço c/ itens"}}));
    // The final true makes these check boxes, so rdEfetuar has to be looked up with chk() and not
    // radio(), despite its prefix.
    op1->addWidget(grupo(this, QStringLiteral("Opções"), {{"chkCab2Linhas", "Imprimir cabeçalho estendido"}, {"chkDadosAdcVeiculo", "Outros dados do veiculo"},
                                                         {"rdEfetuar", "Imprimir serviço a efetuar"}}, true));
    op1->addStretch();
    l1->addLayout(op1);
    l1->addStretch();

    auto* op2 = new QHBoxLayout;
    op2->addWidget(grupo(this, QStringLiteral("Ordem de listagem"), {{"rdProduto", "Nome do produto"}, {"rdCodBar", "Código de barras"}, {"rdCodRed", "Código reduzido"}}));
    op2->addWidget(grupo(this, QString::fromUtf8("Modelo de impressão"), {{"rdMerc", "Por produto"}, {"rdSetor", "Por departamento"}}));
    op2->addWidget(grupo(this, QStringLiteral("Tipo"), {{"rdMovItens", "Movimento p/ itens"}, {"rdTotalItens", "Totalizador p/ itens"}}));
    auto* dep = new QGroupBox(QStringLiteral("Departamento"), this);
    auto* ld = new QVBoxLayout(dep);
    auto* chkDep = new QCheckBox(QStringLiteral("Departamento"), dep);
    chkDep->setObjectName(QStringLiteral("chkDepartamento"));
    lblDep = new QLabel(dep);
    lblDep->setObjectName(QStringLiteral("lblDep"));
    lblDep->setWordWrap(true);
    auto* chkComp = new QCheckBox(QStringLiteral("Comparar compra"), dep);
    chkComp->setObjectName(QStringLiteral("chkCompararCompra"));
    lstCompararCompra = new QListWidget(dep);
    lstCompararCompra->setObjectName(QStringLiteral("lstCompararCompra"));
    lstCompararCompra->addItems({QString::fromUtf8("Custo médio"), QStringLiteral("Valor original compra"), QStringLiteral("Valor Compra + Encargos")});
    // Row 0 is preselected, so ticking the comparison without touching the list means the average
    // cost.
    lstCompararCompra->setCurrentRow(0);
    lstCompararCompra->setEnabled(false);
    lstCompararCompra->setMaximumHeight(lstCompararCompra->sizeHintForRow(0) * 3 + 8);
    connect(chkComp, &QCheckBox::toggled, lstCompararCompra, &QWidget::setEnabled);
    ld->addWidget(chkDep);
    ld->addWidget(lblDep);
    ld->addWidget(chkComp);
    ld->addWidget(lstCompararCompra);
    op2->addWidget(dep);
    op2->addStretch();
    l2->addLayout(op2);
    l2->addStretch();
    // The department search: nothing chosen unticks the box again.
    connect(chkDep, &QCheckBox::toggled, this, [this, chkDep](bool on) {
        // Cleared on both ticking and unticking, so an earlier choice never carries over into a
        // new search.
        departamentos.clear();
        lblDep->clear();
        if (!on) return;
        Tger_uteis* u = m_ctx.dialogosEmUso();
        // Without a dialogs object the answer is "0", which the loop below rejects, so the case
        // ends like a search with nothing chosen.
        const QString r = u ? u->Busca_dados_padrao_Multi({QStringLiteral("Departamento_MULTI"), QStringLiteral("cod_dep")}, {QStringLiteral("m.dep_mer")})
                            : QStringLiteral("0");
        // The answer is a list split by semicolons, and parts that are not numbers above zero are
        // dropped: "3;7;0" leaves 3 and 7.
        for (const QString& s : r.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int c = s.trimmed().toInt(&ok);
            if (ok && c > 0) departamentos << c;
        }
        if (departamentos.isEmpty()) {
            // Blocking the signal keeps setChecked from running this handler again while it is
            // still at work.
            QSignalBlocker b(chkDep);
            chkDep->setChecked(false);
            return;
        }
        // u cannot be null here: a null u gives "0", which leaves the list empty and returns
        // above.
        lblDep->setText(u->NomesDep);
    });

    // Plates: shown with the customer filter, filled from the chosen customer's vehicles; a
    // click ticks the plate filter and copies the plate.
    for (int aba : {1, 2}) {
        QCheckBox* cli = chk(aba == 1 ? "chkCliente1" : "chkCliente");
        QComboBox* lista = combo(aba == 1 ? "edtCliente1" : "edtCliente");
        QTableWidget* grade = aba == 1 ? GridPla : GridPla2;
        connect(cli, &QCheckBox::toggled, grade, &QWidget::setVisible);
        // activated fires when the user picks an entry, not when code changes the index, so the
        // vehicles are queried only on a real choice.
        connect(lista, &QComboBox::activated, this, [this, aba] { GravaPlaca(aba); });
        connect(grade, &QTableWidget::cellClicked, this, [this, aba, grade](int linha) {
            QCheckBox* c = chk(aba == 1 ? "chkPlaca" : "chkPla2");
            // Ticking first enables the plate field through the box's own handler; the text is set
            // afterwards.
            c->setChecked(true);
            edt(aba == 1 ? "edtPlaca" : "edtPla")->setText(grade->item(linha, 0)->text());
        });
    }
    // Hidden outside the mechanics model. Leitor::on ignores a hidden box, so a plate click in the
    // grid then has no effect on the filters.
    for (const char* c : {"chkPlaca", "edtPlaca", "chkPla2", "edtPla"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(c))) w->setVisible(mecanica);

    Porcento = new QProgressBar(this);
    Porcento->setObjectName(QStringLiteral("Porcento"));
    Porcento->setValue(0);
    nomeiaColunas(GridPla, {QStringLiteral("PLACA"), QStringLiteral("NOM_PLA")});
    nomeiaColunas(GridPla2, {QStringLiteral("PLACA"), QStringLiteral("NOM_PLA")});
    auto* l = new QVBoxLayout(this);
    l->addLayout(barra);
    // Kept as a member so that showEvent can later insert the quick menu to the left of the tabs.
    m_corpo = new QHBoxLayout;
    m_corpo->addWidget(abas, 1);
    l->addLayout(m_corpo, 1);
    l->addWidget(Porcento);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

void TMrgServicos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can be shown more than once. The flag stops a second menu from being inserted and
    // the layouts from being loaded over the user's changes.
    if (m_ativado) return;
    m_ativado = true;
    if (Tger_uteis* u = m_ctx.dialogosEmUso(); u && (menuRapido = u->CriarMenuRapido(this, QStringLiteral("MrgServicos")))) {
        // The body is a layout: the menu takes its place in it instead of docking.
        vk::ui::setAlign(menuRapido, vk::ui::Align::None);
        // Fixing the menu at its current width leaves any extra room to the tabs, which have the
        // stretch in this layout.
        menuRapido->setFixedWidth(menuRapido->width());
        m_corpo->insertWidget(0, menuRapido);
        // The filters keep their room beside the menu, within the screen.
        const int largura = width() + menuRapido->width() + m_corpo->spacing();
        const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
        // Widens the window by the menu but keeps 20 pixels off the screen width: on a screen 1366
        // wide the limit is 1346.
        resize(std::min(largura, tela.width() - 20), height());
        // If the right edge now lies off the screen the window moves left, but not beyond the
        // screen's left edge.
        if (frameGeometry().right() > tela.right()) move(std::max(tela.left(), tela.right() - frameGeometry().width()), y());
    }
    // done saves under the same two keys. They must match there, and differ from each other, or
    // one grid would take the other's layout.
    carregaLayoutGrade(m_ctx, GridPla, QStringLiteral("MrgServicos"));
    carregaLayoutGrade(m_ctx, GridPla2, QStringLiteral("MrgServicos_2"));
}

// Both accept and reject end here, so the layouts are saved however the dialog is closed. A dialog
// that was never shown has loaded no layout and saves none, and m_fechado stops a second save.
void TMrgServicos::done(int r)
{
    if (m_ativado && !m_fechado) {
        m_fechado = true;
        gravaLayoutGrade(m_ctx, GridPla, QStringLiteral("MrgServicos"));
        gravaLayoutGrade(m_ctx, GridPla2, QStringLiteral("MrgServicos_2"));
    }
    QDialog::done(r);
}

// "Z" resets the bar before a run; any other text moves it one step. The total is not known
// beforehand, so 500 is only the length of one sweep.
void TMrgServicos::P(const QString& modo)
{
    if (modo == QLatin1String("Z")) {
        Porcento->setMaximum(500);
        Porcento->setValue(0);
        // Lets the reset bar be painted while holding back mouse and keyboard input, so that a
        // click cannot start another report at this point.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    // Wraps to 0 instead of reaching the maximum: from 499 the next value would be 500, so the bar
    // starts over.
    Porcento->setValue(Porcento->value() + 1 >= Porcento->maximum() ? 0 : Porcento->value() + 1);
}

// Reloads the plate grid of tab 1 or 2 for the chosen customer. The old rows go first, so a blank
// choice or a missing data module leaves the grid empty.
void TMrgServicos::GravaPlaca(int aba)
{
    QTableWidget* grade = aba == 1 ? GridPla : GridPla2;
    grade->setRowCount(0);
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    const int cliente = combo(aba == 1 ? "edtCliente1" : "edtCliente")->currentData().toInt();
    if (!m || cliente <= 0) return;
    QString anterior;
    for (const QVariantMap& v : m->linhas(QStringLiteral("VEICULOS_CLI"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cliente}}, QStringLiteral("PLACA_VEI"),
                                          QStringLiteral("PLACA_VEI, DESC_VEI"))) {
        const QString placa = v.value(QStringLiteral("PLACA_VEI")).toString().trimmed();
        // Looks only at the previous plate, so it relies on the rows coming in plate order. Of
        // several rows with one plate the first is kept: A, A, B gives two lines.
        if (placa == anterior) continue;
        anterior = placa;
        const int r = grade->rowCount();
        grade->insertRow(r);
        grade->setItem(r, 0, new QTableWidgetItem(placa));
        grade->setItem(r, 1, new QTableWidgetItem(v.value(QStringLiteral("DESC_VEI")).toString().trimmed()));
    }
}

namespace {

// Reads the ticked filters in one pass and remembers the first refusal. Once recusado is set, the
// later filter readers leave their target alone, so the caller can read everything in sequence and
// report a single error at the end.
struct Leitor {
    const TMrgServicos& w;
    const Contexto& ctx;
    // Null while nothing has been refused; afterwards the widget that should get the focus. It
    // belongs to the dialog.
    QWidget* recusado = nullptr;
    QString mensagem;
    bool recusa(const QString& m, QWidget* c)
    {
        // Only the first refusal counts; a later one must not replace the field or its message.
        if (!recusado) {
            recusado = c;
            mensagem = m;
        }
        return false;
    }
    // isHidden is true only for a box hidden on its own account. isVisible would also be false for
    // boxes on a tab that is not in front, or before the dialog is shown.
    bool on(const char* c) const { return w.chk(c) && w.chk(c)->isChecked() && !w.chk(c)->isHidden(); }
    // A typed code: a whole number of at most nine digits, zero or more.
    std::optional<int> numero(const char* nome)
    {
        QLineEdit* e = w.edt(nome);
        const QString t = e->text().trimmed();
        bool ok = false;
        const int v = t.toInt(&ok);
        // toInt accepts a leading plus, so "+5" would pass as 5 without the extra test. Empty text
        // fails the conversion and is refused too.
        if (!ok || v < 0 || t.startsWith(QLatin1Char('+'))) {
            recusa(kValorInvalido, e);
            return std::nullopt;
        }
        return v;
    }
    // Sets the target only when both ends were read, so a range is never half filled: 10 and 20
    // give {10, 20}, while 10 and an empty field leave the target unset and mark the second field.
    void faixa(const char* c, const char* a, const char* b, vk::os::FaixaNumero& destino)
    {
        if (!on(c) || recusado) return;
        const auto x = numero(a);
        if (!x) return;
        const auto y = numero(b);
        if (!y) return;
        destino = std::pair{*x, *y};
    }
    std::optional<QDate> data(const char* nome)
    {
        QLineEdit* e = w.edt(nome);
        // An incomplete date or one that does not exist, such as 31/02/2020, fails to parse and is
        // refused.
        const QDate d = QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            recusa(kDataInvalida, e);
            return std::nullopt;
        }
        return d;
    }
    void datas(const char* c, const char* a, const char* b, vk::os::FaixaData& destino)
    {
        if (!on(c) || recusado) return;
        const auto x = data(a);
        if (!x) return;
        const auto y = data(b);
        if (!y) return;
        destino = std::pair{*x, *y};
    }
    void escolhido(const char* c, const char* nome, std::optional<int>& destino, QString* texto = nullptr)
    {
        if (!on(c) || recusado) return;
        QComboBox* cb = w.combo(nome);
        // The blank entry holds 0, so a ticked filter with nobody chosen is refused instead of
        // being dropped silently.
        if (cb->currentData().toInt() <= 0) {
            recusa(kValorInvalido, cb);
            return;
        }
        destino = cb->currentData().toInt();
        if (texto) *texto = cb->currentText();
    }
    void texto(const char* c, const char* nome, std::optional<QString>& destino)
    {
        if (!on(c) || recusado) return;
        // The field may be a line edit or the editable combo of the analysis status, so it is
        // looked up as a plain widget and its type is tested.
        QWidget* campo = w.findChild<QWidget*>(QLatin1String(nome));
        QString t;
        if (auto* e = qobject_cast<QLineEdit*>(campo)) t = e->text();
        else if (auto* cb = qobject_cast<QComboBox*>(campo)) t = cb->currentText();
        t = t.trimmed();
        if (t.isEmpty()) {
            recusa(kValorInvalido, campo);
            return;
        }
        // The text is stored in upper case, whatever case was typed.
        destino = t.toUpper();
    }
    // An unticked box gives no value, while a ticked box with no entry marked gives an empty list,
    // so the two cases stay distinct. With the second and fourth entries marked the result is {2,
    // 4}.
    std::optional<QList<int>> status(const char* c, QListWidget* l) const
    {
        if (!on(c)) return std::nullopt;
        QList<int> s;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked) s << i + 1;
        return s;
    }
};

} // namespace

// Reads the orders tab into f. The order of the calls decides which field is reported when several
// are wrong. On false, f may be partly filled and should not be used.
bool TMrgServicos::FazFiltrosOrdens(vk::os::FiltrosOrdens& f)
{
    f = {};
    Leitor r{*this, m_ctx};
    r.escolhido("chkCliente1", "edtCliente1", f.cliente);
    r.faixa("chkNumero", "edtNumero", "edtNumero2", f.numeros);
    r.datas("chkDataEmi", "edtData1", "edtData2", f.datas);
    f.status = r.status("chkStatus", edtStatus);
    r.texto("chkPlaca", "edtPlaca", f.placa);
    r.texto("chkordem", "edtOrdem", f.descricao);
    // numero does not look at the box or at an earlier refusal, so both are tested here before it
    // is called.
    if (r.on("chkCod1") && !r.recusado)
        if (const auto e = r.numero("edtcod1")) f.empresa = *e;
    r.datas("chkDataF1", "edtDataF1", "edtDataF2_", f.fechamento);
    // Read by hand instead of through texto because the case of the typed value is kept here.
    if (r.on("chkFicha1") && !r.recusado) {
        const QString t = edt("edtFicha1")->text().trimmed();
        if (t.isEmpty()) r.recusa(kValorInvalido, edt("edtFicha1"));
        else f.ficha = t;
    }
    r.escolhido("chkQuemRec", "edtQuemRec", f.quemRec);
    r.escolhido("chkQuemFez", "edtQuemFez", f.quemFez);
    // Also stores the displayed name. imprimeNome below is read on its own, even when this filter
    // is not ticked, and nomeQuemCon is then left as the reset made it.
    r.escolhido("chkQuemCon", "edtQuemCon", f.quemCon, &f.nomeQuemCon);
    f.imprimeNome = chk("chkImprimenome")->isChecked();
    r.datas("chkDataPrev", "edtDataPrev1", "edtDataPrev2", f.previsao);
    r.texto("chkAnalise1", "edtAnalise1", f.analise);
    r.datas("chkDataFat", "edtDtFat1", "edtDtFat2", f.faturamento);
    f.laudo = chk("chkLaudoConc")->isChecked();
    // The group's first radio, rdData, is not tested: it is what remains when neither of the
    // others is checked.
    f.ordem = radio("rdNroNota")->isChecked() ? vk::os::FiltrosOrdens::Ordem::Numero
              : radio("rdCliente")->isChecked() ? vk::os::FiltrosOrdens::Ordem::Cliente
                                                : vk::os::FiltrosOrdens::Ordem::Data;
    f.comItens = radio("rdOrdemItens")->isChecked();
    f.cabecalhoEstendido = chk("chkCab2Linhas")->isChecked();
    f.dadosVeiculo = chk("chkDadosAdcVeiculo")->isChecked();
    f.servicoEfetuar = chk("rdEfetuar")->isChecked();
    // The message comes only after the whole pass, so the user sees one dialog however many fields
    // are wrong.
    if (r.recusado) {
        if (m_ctx.dialogos) m_ctx.dialogos->Confirma(r.mensagem, QString::fromUtf8("Atenção"), 3);
        r.recusado->setFocus();
        return false;
    }
    return true;
}

// Works like FazFiltrosOrdens, on the second tab's widgets, with the item filters, departments and
// cost comparison added. The names must be those of kFiltrosProdutos, since findChild would just
// as well return a widget of the other tab.
bool TMrgServicos::FazFiltrosProdutos(vk::os::FiltrosProdutos& f)
{
    f = {};
    Leitor r{*this, m_ctx};
    r.escolhido("chkCliente", "edtCliente", f.cliente);
    r.faixa("chkNroOrd2", "edtNroOrd1", "edtNroOrd2", f.numeros);
    r.datas("chkDataEmi2", "edtDataOrd1", "edtDataOrd2", f.datas);
    f.status = r.status("chkStatus2", edtStatus2);
    r.texto("chkPla2", "edtPla", f.placa);
    r.texto("chkDesc", "edtDesc", f.descricao);
    if (r.on("chkCod2") && !r.recusado)
        if (const auto e = r.numero("edtCod2")) f.empresa = *e;
    r.faixa("chkCodRed2", "edtCodRed2", "edtcodRed22", f.produtos);
    r.datas("chkDataF2", "edtDataF21", "edtDataF22", f.fechamento);
    if (r.on("chkFicha2") && !r.recusado) {
        const QString t = edt("edtficha2")->text().trimmed();
        if (t.isEmpty()) r.recusa(kValorInvalido, edt("edtficha2"));
        else f.ficha = t;
    }
    r.escolhido("chkQuemFez2", "edtQuemFez2", f.quemFez);
    r.escolhido("chkQuemCon2", "edtQuemCon2", f.quemCon, &f.nomeQuemCon);
    f.imprimeNome = chk("chkImprimenome2")->isChecked();
    r.datas("chkdataLan", "edtDataL1", "edtDataL2", f.lancamento);
    r.texto("chkAnalise2", "edtAnalise2", f.analise);
    r.escolhido("chkQuemRec2", "edtQuemRec2", f.quemRec);
    r.datas("chkDataFat2", "edtDtFat1_", "edtDtFat2_", f.faturamento);
    r.texto("chkMercadoria", "edtMercadoria", f.nome);
    // The list was filled when the box was ticked, and the box unticks itself when nothing is
    // chosen, so a ticked box comes with at least one department.
    if (chk("chkDepartamento")->isChecked()) f.departamentos = departamentos;
    f.laudo = chk("chkLaudoConc2")->isChecked();
    f.ordem = radio("rdCodBar")->isChecked() ? vk::os::FiltrosProdutos::Ordem::CodBar
              : radio("rdCodRed")->isChecked() ? vk::os::FiltrosProdutos::Ordem::CodRed
                                               : vk::os::FiltrosProdutos::Ordem::Nome;
    f.porDepartamento = radio("rdSetor")->isChecked();
    f.totalizador = radio("rdTotalItens")->isChecked();
    if (chk("chkCompararCompra")->isChecked()) {
        const int k = lstCompararCompra->currentRow();
        // Follows the order of the items in lstCompararCompra: 1 is the original purchase value, 2
        // the value with charges, and row 0 or no current row means the average cost. With the box
        // unticked, custo keeps its default.
        f.custo = k == 1 ? vk::os::FiltrosProdutos::Custo::Original
                  : k == 2 ? vk::os::FiltrosProdutos::Custo::ComEncargos
                           : vk::os::FiltrosProdutos::Custo::Medio;
    }
    if (r.recusado) {
        if (m_ctx.dialogos) m_ctx.dialogos->Confirma(r.mensagem, QString::fromUtf8("Atenção"), 3);
        r.recusado->setFocus();
        return false;
    }
    return true;
}

// Shared by both buttons. It returns false when a filter is refused, the data module is missing or
// no sheet file is open, and true after the report function has run.
bool TMrgServicos::roda(bool planilha)
{
    const bool ordens = abas->currentIndex() == 0;
    vk::os::FiltrosOrdens fo;
    vk::os::FiltrosProdutos fp;
    // Only the current tab is validated, so a wrong value left on the other tab does not block the
    // report.
    if (ordens ? !FazFiltrosOrdens(fo) : !FazFiltrosProdutos(fp)) return false;
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (!m) return false;
    // Holds a temporary report when rdp is null and must outlive the print call below, which uses
    // it through r.
    std::unique_ptr<TfrmRdp> proprio;
    TfrmRdp* r = rdp;
    if (!r) {
        proprio = std::make_unique<TfrmRdp>();
        r = proprio.get();
    }
    if (planilha) {
        // The file is opened only after the filters have passed, so the user is not asked for one
        // when the report cannot run.
        excel.File_Excel(QStringLiteral("ABRE"), {});
        if (!excel.aberto()) return false; // no file chosen: nothing written
    }
    P(QStringLiteral("Z"));
    // Stays empty when printing and is set only for a sheet. The same report function is called
    // either way, and the callback passes each row it receives to the open file.
    vk::os::LinhaPlanilha linha;
    if (planilha) linha = [this](const QStringList& l) { excel.File_Excel(QStringLiteral("GRAVA"), l); };
    const vk::os::Progresso avanca = [this] { P(QStringLiteral("C")); };
    if (ordens) vk::os::imprimeOrdens(*r, *m, fo, mecanica, QDate::currentDate(), linha, avanca);
    else vk::os::imprimeProdutos(*r, *m, fp, mecanica, QDate::currentDate(), linha, avanca);
    // Closed after the report function returns, because the callback writes to the file while that
    // function runs.
    if (planilha) excel.File_Excel(QStringLiteral("FECHA"), {});
    return true;
}

bool TMrgServicos::btnImprimirClick()
{
    return roda(false);
}

bool TMrgServicos::btnExcelClick()
{
    return roda(true);
}

bool TMrgServicos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        auto* cb = qobject_cast<QComboBox*>(o);
        // While a combo's list is open, Enter must reach it to accept the highlighted entry. In
        // the other cases it moves to the next field and is consumed.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !(cb && cb->view()->isVisible())) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
