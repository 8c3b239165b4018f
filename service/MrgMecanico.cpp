/*
 * Dialog that collects the model, order and filters of the commission report and runs it, printed
 * or also written to a spreadsheet. The constructor builds the widgets and ties filter fields to
 * their check boxes. Both buttons end in roda(), which has FazFiltros() turn the widgets into a
 * FiltrosComissao, then passes that and modelo() to imprimeComissao(). Invalid input stops the run
 * before a spreadsheet is opened or anything is printed.
 */
#include "MrgMecanico.h"

#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kValorInvalido = QString::fromUtf8("Valor inválido.");
const QString kDataInvalida = QString::fromUtf8("Data inválida.");

} // namespace

// The widgets are owned through their Qt parents, so nothing here is deleted by hand. The
// configuration is read once, and a later change shows only in a newly built dialog.
TMrgMecanico::TMrgMecanico(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("MrgMecanico"));
    setWindowTitle(QString::fromUtf8("Relatório"));
    // May be null; roda() then creates a report form of its own.
    rdp = frmRdp;
    if (ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config))
        assistencia = cfg->Busca_Valor_Referencia(QStringLiteral("EdtModeloOS")).trimmed().toUpper() == QLatin1String("ASSISTENCIA");
    // Goes into captions alone; the report itself receives the assistencia flag.
    const QString pessoa = assistencia ? QString::fromUtf8("Técnico") : QString::fromUtf8("Mecânico");

    auto* barra = new QHBoxLayout;
    btnSair = new QPushButton(QStringLiteral("Fechar Janela"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnImprimir = new QPushButton(QString::fromUtf8("Imprimir Relatório"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnExcel = new QPushButton(QStringLiteral("Gerar Arquivo Excel"), this);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    for (QPushButton* b : {btnSair, btnImprimir, btnExcel}) {
        // In a QDialog an auto-default button would be pressed by Enter; here Enter is meant to
        // move between fields, see eventFilter().
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    barra->addStretch();

    auto* ordem = new QGroupBox(QStringLiteral("Ordem "), this);
    auto* lo = new QVBoxLayout(ordem);
    ordCodigo = new QRadioButton(QString::fromUtf8("Código do ") + pessoa, ordem);
    ordCodigo->setObjectName(QStringLiteral("ordCodigo"));
    rdnome = new QRadioButton(QStringLiteral("Nome do ") + pessoa, ordem);
    rdnome->setObjectName(QStringLiteral("rdnome"));
    rdnome->setChecked(true);
    lo->addWidget(ordCodigo);
    lo->addWidget(rdnome);
    lo->addStretch();

    auto* modelo = new QGroupBox(QStringLiteral("Modelo "), this);
    auto* lm = new QGridLayout(modelo);
    // Sharing one parent makes the buttons exclude each other. The sorting buttons have a
    // different group box, so the two choices stay independent.
    auto radio = [modelo](const char* nome, const char* texto) {
        auto* r = new QRadioButton(QString::fromUtf8(texto), modelo);
        r->setObjectName(QLatin1String(nome));
        return r;
    };
    ModeloRelatorio = radio("ModeloRelatorio", "Relatório");
    ModeloRelatorio->setChecked(true);
    ModeloMercadorias = radio("ModeloMercadorias", "Totalizador");
    rdComissao = radio("rdComissao", "Comissão sobre mercadorias");
    rdComMao = radio("rdComMao", "Comissão sobre mão de obra");
    rdComissaoDep = radio("rdComissaoDep", "Comissão sobre departamentos");
    rdLucroMec = radio("rdLucroMec", "Lucratividade por mecanico");
    lm->addWidget(ModeloRelatorio, 0, 0);
    lm->addWidget(ModeloMercadorias, 1, 0);
    lm->addWidget(rdComissao, 2, 0);
    lm->addWidget(rdComMao, 0, 1);
    lm->addWidget(rdComissaoDep, 1, 1);
    lm->addWidget(rdLucroMec, 2, 1);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção "), this);
    auto* ls = new QGridLayout(selecao);
    auto campo = [this, selecao](const char* nome, const QString& mascara) {
        auto* e = new QLineEdit(selecao);
        e->setObjectName(QLatin1String(nome));
        // Without a mask the field holds a code of at most nine characters, and 999999999 still
        // fits in an int.
        if (!mascara.isEmpty()) e->setInputMask(mascara);
        else e->setMaxLength(9);
        e->setEnabled(false);
        // Gives the line edits the Enter handling of eventFilter(); the combo box and the status
        // list are not created here and keep their own.
        e->installEventFilter(this);
        return e;
    };
    // The blanks are dropped from text() but the slashes stay, so an untouched field reads "//"
    // and fails as a date in FazFiltros().
    const QString mascaraData = QStringLiteral("99/99/9999;_");
    chkData = new QCheckBox(QStringLiteral("Data"), selecao);
    chkData->setObjectName(QStringLiteral("chkData"));
    edtData1 = campo("edtData1", mascaraData);
    edtData2 = campo("edtData2", mascaraData);
    chkNro = new QCheckBox(QString::fromUtf8("Número da Ordem"), selecao);
    chkNro->setObjectName(QStringLiteral("chkNro"));
    edtNro1 = campo("edtNro1", QString());
    edtNro2 = campo("edtNro2", QString());
    chkNMecanico = new QCheckBox(pessoa, selecao);
    chkNMecanico->setObjectName(QStringLiteral("chkNMecanico"));
    edtMec1 = new QComboBox(selecao);
    edtMec1->setObjectName(QStringLiteral("edtMec1"));
    edtMec1->setEnabled(false);
    // The blank first entry carries code 0, meaning nobody chosen, which FazFiltros() refuses when
    // the filter is on. Real entries have codes above zero, as the query below asks.
    edtMec1->addItem(QString(), 0);
    if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo))
        for (const QVariantMap& r : m->linhas(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC > 0"), {}, QStringLiteral("NOM_MEC"),
                                              QStringLiteral("COD_MEC, NOM_MEC")))
            edtMec1->addItem(r.value(QStringLiteral("NOM_MEC")).toString().trimmed(), r.value(QStringLiteral("COD_MEC")).toInt());
    chkProd = new QCheckBox(QString::fromUtf8("Código do Produto"), selecao);
    chkProd->setObjectName(QStringLiteral("chkProd"));
    edtCod1 = campo("edtCod1", QString());
    edtCod2 = campo("edtCod2", QString());
    chkStatus = new QCheckBox(QStringLiteral("Status"), selecao);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    edtStatus = new QListWidget(selecao);
    edtStatus->setObjectName(QStringLiteral("edtStatus"));
    // The position decides the status code, row 0 being status 1; the digits in the captions are
    // not parsed. Reordering the texts would change what is filtered.
    for (const char* s : {"1- Orçamento", "2- Em andamento", "3- Pronto", "4- Faturada", "5 - Garantia  andamento", "6-  Garantia pronta"}) {
        auto* it = new QListWidgetItem(QString::fromUtf8(s), edtStatus);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    edtStatus->setEnabled(false);
    // Room for six rows plus the frame, so the 6 has to follow the number of entries above.
    edtStatus->setMaximumHeight(edtStatus->sizeHintForRow(0) * 6 + 2 * edtStatus->frameWidth() + 4);

    ls->addWidget(chkData, 0, 0);
    ls->addWidget(edtData1, 0, 1);
    ls->addWidget(edtData2, 0, 2);
    ls->addWidget(chkNro, 1, 0);
    ls->addWidget(edtNro1, 1, 1);
    ls->addWidget(edtNro2, 1, 2);
    ls->addWidget(chkNMecanico, 2, 0);
    ls->addWidget(edtMec1, 2, 1, 1, 2);
    ls->addWidget(chkProd, 3, 0);
    ls->addWidget(edtCod1, 3, 1);
    ls->addWidget(edtCod2, 3, 2);
    ls->addWidget(chkStatus, 4, 0, Qt::AlignTop);
    ls->addWidget(edtStatus, 4, 1, 1, 2);
    // The list is captured by value because the connection lives on after the constructor.
    // Unticking disables the fields but keeps their contents; FazFiltros() looks at the check box,
    // so leftovers do no harm.
    auto liga = [this](QCheckBox* c, QList<QWidget*> campos) {
        connect(c, &QCheckBox::toggled, this, [campos](bool on) {
            for (QWidget* w : campos) w->setEnabled(on);
            if (on) campos.first()->setFocus();
        });
    };
    liga(chkData, {edtData1, edtData2});
    liga(chkNro, {edtNro1, edtNro2});
    liga(chkNMecanico, {edtMec1});
    liga(chkProd, {edtCod1, edtCod2});
    liga(chkStatus, {edtStatus});
    // The department model has no status filter.
    for (QRadioButton* r : {ModeloRelatorio, ModeloMercadorias, rdComissao, rdComMao, rdComissaoDep, rdLucroMec})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            // A change of model fires twice, once for the button going off and once for the one
            // going on; only the latter counts.
            if (!on) return;
            if (r == rdComissaoDep) {
                // Unticked before hiding, which also disables the list through liga(), so the
                // filter comes back switched off.
                chkStatus->setChecked(false);
                chkStatus->hide();
                edtStatus->hide();
            } else if (r != rdLucroMec) {
                chkStatus->show();
                edtStatus->show();
            }
        });

    Porcento = new QProgressBar(this);
    Porcento->setObjectName(QStringLiteral("Porcento"));
    Porcento->setValue(0);

    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(ordem);
    opcoes->addWidget(modelo);
    opcoes->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(barra);
    l->addLayout(opcoes);
    l->addWidget(selecao);
    l->addWidget(Porcento);
    l->addStretch();
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

// One button of the group is checked at a time, so the order of the tests does not matter; the
// plain report is what remains.
vk::os::ModeloComissao TMrgMecanico::modelo() const
{
    using M = vk::os::ModeloComissao;
    if (rdComMao->isChecked()) return M::MaoDeObra;
    if (rdComissao->isChecked()) return M::Mercadorias;
    if (rdComissaoDep->isChecked()) return M::Departamentos;
    if (rdLucroMec->isChecked()) return M::Lucratividade;
    if (ModeloMercadorias->isChecked()) return M::Totalizador;
    return M::Relatorio;
}

// Stops at the first invalid field, focuses it and returns false; f may then be partly filled and
// should not be used. Filters whose box is unticked keep the defaults set by the reset of f.
bool TMrgMecanico::FazFiltros(vk::os::FiltrosComissao& f)
{
    auto recusa = [this](const QString& m, QWidget* w) {
        // Without a dialog service the message is dropped, but the field is still focused and the
        // input still refused.
        if (m_ctx.dialogos) m_ctx.dialogos->Confirma(m, QString::fromUtf8("Atenção"), 3);
        w->setFocus();
        return false;
    };
    // A typed code: a whole number of at most nine digits, zero or more.
    auto numero = [](QLineEdit* e, int& v) {
        const QString t = e->text().trimmed();
        bool ok = false;
        v = t.toInt(&ok);
        // toInt() accepts a leading plus, hence the extra test: "12" passes, while "+12", "-1" and
        // an empty field are refused.
        return ok && v >= 0 && !t.startsWith(QLatin1Char('+'));
    };
    f = {};
    f.porNome = rdnome->isChecked();
    if (chkData->isChecked()) {
        const QDate a = QDate::fromString(edtData1->text(), QStringLiteral("dd/MM/yyyy"));
        const QDate b = QDate::fromString(edtData2->text(), QStringLiteral("dd/MM/yyyy"));
        if (!a.isValid()) return recusa(kDataInvalida, edtData1);
        if (!b.isValid()) return recusa(kDataInvalida, edtData2);
        f.datas = std::pair{a, b};
    }
    // Both ranges follow the same steps, so each tuple carries the address of the filter to fill.
    // That filter is written only after both ends are valid.
    for (auto [chk, e1, e2, destino] : {std::tuple{chkNro, edtNro1, edtNro2, &f.ordens}, std::tuple{chkProd, edtCod1, edtCod2, &f.produtos}}) {
        if (!chk->isChecked()) continue;
        int a = 0, b = 0;
        if (!numero(e1, a)) return recusa(kValorInvalido, e1);
        if (!numero(e2, b)) return recusa(kValorInvalido, e2);
        *destino = std::pair{a, b};
    }
    if (chkNMecanico->isChecked()) {
        if (edtMec1->currentData().toInt() <= 0) return recusa(kValorInvalido, edtMec1);
        f.mecanico = edtMec1->currentData().toInt();
    }
    if (chkStatus->isChecked() && !chkStatus->isHidden()) {
        QList<int> s;
        // Rows become codes by position: ticking the first and fourth gives 1 and 4.
        for (int i = 0; i < edtStatus->count(); ++i)
            if (edtStatus->item(i)->checkState() == Qt::Checked) s << i + 1;
        f.status = s;
    }
    return true;
}

// Returns true only when the report call was reached and finished; refused filters, no data module
// or no chosen file give false.
bool TMrgMecanico::roda(bool planilha)
{
    vk::os::FiltrosComissao f;
    // Comes before the file is opened, so invalid input never leads to a file prompt.
    if (!FazFiltros(f)) return false;
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (!m) return false;
    // Owns the fallback report form for the length of this call; it is destroyed on return, and
    // rdp stays null.
    std::unique_ptr<TfrmRdp> proprio;
    TfrmRdp* r = rdp;
    if (!r) {
        proprio = std::make_unique<TfrmRdp>();
        r = proprio.get();
    }
    if (planilha) {
        excel.File_Excel(QStringLiteral("ABRE"), {});
        if (!excel.aberto()) return false; // no file chosen: nothing written
    }
    // The bar has just two states, 0 before the report and 1 after it.
    Porcento->setMaximum(1);
    Porcento->setValue(0);
    vk::os::LinhaPlanilha linha;
    // Set for the spreadsheet alone. The rows go to the file opened above and have to be written
    // before FECHA closes it, so the three commands keep this order.
    if (planilha) linha = [this](const QStringList& l) { excel.File_Excel(QStringLiteral("GRAVA"), l); };
    vk::os::imprimeComissao(*r, *m, modelo(), f, assistencia, QDate::currentDate(), linha);
    if (planilha) excel.File_Excel(QStringLiteral("FECHA"), {});
    Porcento->setValue(1);
    return true;
}

bool TMrgMecanico::btnImprimirClick()
{
    return roda(false);
}

bool TMrgMecanico::btnExcelClick()
{
    return roda(true);
}

// Enter acts like Tab in the fields that installed this filter, on the main keys and the keypad
// alike. Returning true consumes the key, so neither the field nor the dialog handles it; other
// events take the normal path.
bool TMrgMecanico::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
