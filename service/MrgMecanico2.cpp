/*
 * Builds the employee report dialog and turns its ticked filters into the value the query takes.
 * The constructor creates the widgets, fills the employee combo and ties each filter box to the
 * fields it enables. A click on print goes through FazFiltros, which stops at the first bad field;
 * only then are the employees read and handed to the list or card printer. The check boxes, date
 * fields and stored date pairs share one index from 0 to 4, so they must stay in step.
 */
#include "MrgMecanico2.h"

#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kValorInvalido = QString::fromUtf8("Valor inválido.");
const QString kDataInvalida = QString::fromUtf8("Data inválida.");
// The position here is the index used for chkDatas, edtDatas and f.datas. Reordering the labels
// would put a text beside a filter for another date.
const char* const kRotulosData[5] = {"Data de admissão", "Data de exame admissional", "Data de exame demissional", "Data de avaliação médica",
                                     "Data da próxima avaliação médica"};

} // namespace

TMrgMecanico2::TMrgMecanico2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("MrgMecanico2"));
    setWindowTitle(QString::fromUtf8("Relatório funcionários"));
    rdp = frmRdp;
    auto* barra = new QHBoxLayout;
    btnSair = new QPushButton(QStringLiteral("Fechar Janela"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnImprimir = new QPushButton(QString::fromUtf8("Imprimir Relatório"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    for (QPushButton* b : {btnSair, btnImprimir}) {
        // An auto-default button would be pressed by Enter inside a dialog, and Enter is used here
        // to move between fields.
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    barra->addStretch();

    auto* ordem = new QGroupBox(QStringLiteral("Ordem "), this);
    auto* lo = new QVBoxLayout(ordem);
    ordCodigo = new QRadioButton(QString::fromUtf8("Código do funcionário"), ordem);
    ordCodigo->setObjectName(QStringLiteral("ordCodigo"));
    rdnome = new QRadioButton(QString::fromUtf8("Nome do funcionário"), ordem);
    rdnome->setObjectName(QStringLiteral("rdnome"));
    rdnome->setChecked(true);
    lo->addWidget(ordCodigo);
    lo->addWidget(rdnome);
    auto* modelo = new QGroupBox(QStringLiteral("Modelo "), this);
    auto* lm = new QVBoxLayout(modelo);
    ModeloRelatorio = new QRadioButton(QString::fromUtf8("Relatório"), modelo);
    ModeloRelatorio->setObjectName(QStringLiteral("ModeloRelatorio"));
    ModeloRelatorio->setChecked(true);
    ModeloFicha = new QRadioButton(QStringLiteral("Ficha"), modelo);
    ModeloFicha->setObjectName(QStringLiteral("ModeloFicha"));
    lm->addWidget(ModeloRelatorio);
    lm->addWidget(ModeloFicha);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção "), this);
    auto* ls = new QGridLayout(selecao);
    // Makes a field that starts disabled, since its box starts unticked, and that sends its keys
    // through eventFilter. An empty mask means free text.
    auto campo = [this, selecao](const char* nome, const QString& mascara) {
        auto* e = new QLineEdit(selecao);
        e->setObjectName(QLatin1String(nome));
        if (!mascara.isEmpty()) e->setInputMask(mascara);
        e->setEnabled(false);
        e->installEventFilter(this);
        return e;
    };
    chkNro = new QCheckBox(QString::fromUtf8("Código do funcionário"), selecao);
    chkNro->setObjectName(QStringLiteral("chkNro"));
    edtNro1 = campo("edtNro1", QString());
    edtNro2 = campo("edtNro2", QString());
    // Nine digits at most, so the largest entry, 999999999, still fits an int when FazFiltros
    // converts it.
    for (QLineEdit* e : {edtNro1, edtNro2}) e->setMaxLength(9);
    ls->addWidget(chkNro, 0, 0);
    ls->addWidget(edtNro1, 0, 1);
    ls->addWidget(edtNro2, 0, 2);
    chkNMecanico = new QCheckBox(QString::fromUtf8("Funcionário"), selecao);
    chkNMecanico->setObjectName(QStringLiteral("chkNMecanico"));
    edtMec1 = new QComboBox(selecao);
    edtMec1->setObjectName(QStringLiteral("edtMec1"));
    edtMec1->setEnabled(false);
    // The blank first entry carries 0, which FazFiltros refuses, so ticking the box without
    // choosing anybody is reported. The query below takes codes above 0 only, which keeps 0 free
    // for this use.
    edtMec1->addItem(QString(), 0);
    if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo))
        for (const QVariantMap& r : m->linhas(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC > 0"), {}, QStringLiteral("NOM_MEC"),
                                              QStringLiteral("COD_MEC, NOM_MEC")))
            edtMec1->addItem(r.value(QStringLiteral("NOM_MEC")).toString().trimmed(), r.value(QStringLiteral("COD_MEC")).toInt());
    ls->addWidget(chkNMecanico, 1, 0);
    ls->addWidget(edtMec1, 1, 1, 1, 2);
    connect(chkNro, &QCheckBox::toggled, this, [this](bool on) {
        edtNro1->setEnabled(on);
        edtNro2->setEnabled(on);
        if (on) edtNro1->setFocus();
    });
    connect(chkNMecanico, &QCheckBox::toggled, this, [this](bool on) {
        edtMec1->setEnabled(on);
        if (on) edtMec1->setFocus();
    });
    // The underscore is the mask's blank character, and text() leaves blanks out. An untouched
    // field therefore reads "//", which does not parse as a date.
    const QString mascaraData = QStringLiteral("99/99/9999;_");
    for (int i = 0; i < 5; ++i) {
        chkDatas[i] = new QCheckBox(QString::fromUtf8(kRotulosData[i]), selecao);
        // The first box has no number in its name, while the fields count from 1: index 0 gives
        // chkData with edtData1_1 and edtData1_2, index 1 gives chkData2 with edtData2_1 and
        // edtData2_2.
        chkDatas[i]->setObjectName(i == 0 ? QStringLiteral("chkData") : QStringLiteral("chkData%1").arg(i + 1));
        for (int k = 0; k < 2; ++k)
            edtDatas[i][k] = campo(QStringLiteral("edtData%1_%2").arg(i + 1).arg(k + 1).toLatin1().constData(), mascaraData);
        ls->addWidget(chkDatas[i], 2 + i, 0);
        ls->addWidget(edtDatas[i][0], 2 + i, 1);
        ls->addWidget(edtDatas[i][1], 2 + i, 2);
        // The index is captured by value because the loop variable is gone when the signal
        // arrives. Unticking only disables the fields; their text stays for the next tick.
        connect(chkDatas[i], &QCheckBox::toggled, this, [this, i](bool on) {
            edtDatas[i][0]->setEnabled(on);
            edtDatas[i][1]->setEnabled(on);
            if (on) edtDatas[i][0]->setFocus();
        });
    }
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setValue(0);

    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(ordem);
    opcoes->addWidget(modelo);
    opcoes->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(barra);
    l->addLayout(opcoes);
    l->addWidget(selecao);
    l->addWidget(pbProgresso);
    l->addStretch();
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

bool TMrgMecanico2::FazFiltros(vk::os::FiltrosFuncionarios& f)
{
    // Returns false in every case so that a caller can show the message, focus the field and leave
    // in one statement. Without a dialogs object the focus alone marks the refused field.
    auto recusa = [this](const QString& m, QWidget* w) {
        if (m_ctx.dialogos) m_ctx.dialogos->Confirma(m, QString::fromUtf8("Atenção"), 3);
        w->setFocus();
        return false;
    };
    // Starting from an empty value keeps filters of an earlier call out. When the method returns
    // false, f may hold the filters read before the refused one.
    f = {};
    f.porNome = rdnome->isChecked();
    if (chkNro->isChecked()) {
        bool ok1 = false, ok2 = false;
        const int a = edtNro1->text().trimmed().toInt(&ok1);
        const int b = edtNro2->text().trimmed().toInt(&ok2);
        // An empty field fails the conversion and is refused like a negative number; zero is
        // accepted. With 10 and 20 typed, codigos becomes the pair {10, 20}.
        if (!ok1 || a < 0) return recusa(kValorInvalido, edtNro1);
        if (!ok2 || b < 0) return recusa(kValorInvalido, edtNro2);
        f.codigos = std::pair{a, b};
    }
    if (chkNMecanico->isChecked()) {
        if (edtMec1->currentData().toInt() <= 0) return recusa(kValorInvalido, edtMec1);
        f.funcionario = edtMec1->currentData().toInt();
    }
    for (int i = 0; i < 5; ++i) {
        // An unticked date leaves its slot as the reset above made it, whatever its fields
        // contain.
        if (!chkDatas[i]->isChecked()) continue;
        const QDate a = QDate::fromString(edtDatas[i][0]->text(), QStringLiteral("dd/MM/yyyy"));
        const QDate b = QDate::fromString(edtDatas[i][1]->text(), QStringLiteral("dd/MM/yyyy"));
        if (!a.isValid()) return recusa(kDataInvalida, edtDatas[i][0]);
        if (!b.isValid()) return recusa(kDataInvalida, edtDatas[i][1]);
        f.datas[i] = std::pair{a, b};
    }
    return true;
}

// Returns false when a filter is refused or there is no data module, and true once the print call
// has run, even with no employee found.
bool TMrgMecanico2::btnImprimirClick()
{
    vk::os::FiltrosFuncionarios f;
    if (!FazFiltros(f)) return false;
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (!m) return false;
    const QList<QVariantMap> rows = vk::os::funcionarios(*m, f);
    // Owns the fallback report used when rdp is null. It is declared at function level so that r
    // stays valid until printing ends; a report set in rdp is not owned here.
    std::unique_ptr<TfrmRdp> proprio;
    TfrmRdp* r = rdp;
    if (!r) {
        proprio = std::make_unique<TfrmRdp>();
        r = proprio.get();
    }
    // A maximum of 0 would turn the bar into an endless busy indicator, so an empty result uses 1.
    // The bar is not advanced per employee; it is set to the end after printing.
    pbProgresso->setMaximum(qMax(1, int(rows.size())));
    if (ModeloFicha->isChecked()) vk::os::imprimeFichasFuncionarios(*r, rows, QDate::currentDate());
    else vk::os::imprimeListaFuncionarios(*r, rows, QDate::currentDate());
    pbProgresso->setValue(pbProgresso->maximum());
    return true;
}

bool TMrgMecanico2::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key, so neither the field nor the dialog acts on Enter
            // as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
