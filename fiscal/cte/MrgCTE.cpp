/*
 * Builds the CT-e report dialog, turns its ticked boxes into a filter structure and runs the
 * report with it. The constructor creates the fields, fills the register lists from the open data
 * modules and connects the buttons. Printing and exporting share one path: FazFiltros checks the
 * ticked values first, and a refusal ends the run before the connection is renewed or a file is
 * asked for. The report then gets the model, the filters and two callbacks, one that writes a
 * sheet row and one that moves the progress bar.
 */
#include "MrgCTE.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <QAbstractItemView>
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
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kValorInvalido = QString::fromUtf8("Valor inválido.");
const QString kDataInvalida = QString::fromUtf8("Data inválida.");

// Each item's data is its position, counted from 0, and FazFiltros reads that data as the code.
// The texts must therefore stay in code order without gaps: the third service type, "2 -
// Redespacho", carries 2.
void enche(QComboBox* cb, std::initializer_list<const char*> itens)
{
    int i = 0;
    for (const char* t : itens) cb->addItem(QString::fromUtf8(t), i++);
}

} // namespace

TmrgCTE::TmrgCTE(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("mrgCTE"));
    setWindowTitle(QString::fromUtf8("CTE - Conhecimento de transporte eletrônico"));
    // This can be null when the program has no text report yet; MontaModelo1 then makes one for
    // the run.
    rdp = frmRdp;

    auto* barra = new QHBoxLayout;
    // The pointer comes in by reference, so the member is set in the same call that places the
    // button. Auto-default is switched off because Enter in a dialog would otherwise press a
    // button, while here it moves to the next field.
    auto botao = [this, barra](QPushButton*& b, const char* nome, const char* texto) {
        b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        barra->addWidget(b);
    };
    botao(btnSair, "btnSair", "Voltar");
    barra->addSpacing(16);
    botao(btnImprimir, "btnImprimir", "Imprimir");
    botao(btnExcel, "btnExcel", "Excel");
    barra->addStretch();

    // The parent passed in matters: radio buttons exclude each other among the children of one
    // parent, so the order and the model are chosen independently.
    auto radio = [](QWidget* pai, const char* nome, const char* texto) {
        auto* r = new QRadioButton(QString::fromUtf8(texto), pai);
        r->setObjectName(QLatin1String(nome));
        return r;
    };
    auto* ordem = new QGroupBox(QStringLiteral("Ordem de listagem"), this);
    auto* lo = new QVBoxLayout(ordem);
    lo->addWidget(rdNroNota = radio(ordem, "rdNroNota", "Número do CTE"));
    lo->addWidget(rdDataEmis = radio(ordem, "rdDataEmis", "Data de emissão"));
    lo->addStretch();
    rdNroNota->setChecked(true);
    auto* modelos = new QGroupBox(QString::fromUtf8("Modelo de impressão"), this);
    auto* lm = new QVBoxLayout(modelos);
    lm->addWidget(rdConfNotas = radio(modelos, "rdConfNotas", "Conferência de CTE"));
    lm->addWidget(rdCancel = radio(modelos, "rdCancel", "Conferência de CTE cancelados"));
    lm->addWidget(rdComissao = radio(modelos, "rdComissao", "Conferência de comissões"));
    rdConfNotas->setChecked(true);
    chkParcelas = new QCheckBox(QStringLiteral("Imprimir parcelas"), this);
    chkParcelas->setObjectName(QStringLiteral("chkParcelas"));

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), this);
    auto* ls = new QGridLayout(selecao);
    int linha = 0;
    auto caixa = [selecao](const char* nome, const char* texto) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), selecao);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    // The list starts disabled and is switched on by its check box through the connection made in
    // liga.
    auto lista = [selecao](const char* nome) {
        auto* cb = new QComboBox(selecao);
        cb->setObjectName(QLatin1String(nome));
        cb->setEnabled(false);
        return cb;
    };
    // An empty mask means a code field. Nine digits at most keeps the value within an int, as
    // 999999999 is below 2147483647.
    auto campo = [selecao](const char* nome, const QString& mascara) {
        auto* e = new QLineEdit(selecao);
        e->setObjectName(QLatin1String(nome));
        if (!mascara.isEmpty()) {
            e->setInputMask(mascara);
        } else {
            // Codes: digits only, starting at "0".
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
            e->setText(QStringLiteral("0"));
        }
        e->setEnabled(false);
        return e;
    };
    // The fields are enabled before the focus is set, since a disabled widget can't take it.
    // Unticking leaves the typed value in place; it has no effect because FazFiltros looks at the
    // box first.
    auto liga = [this](QCheckBox* c, QList<QWidget*> campos) {
        connect(c, &QCheckBox::toggled, this, [campos](bool on) {
            for (QWidget* w : campos) w->setEnabled(on);
            if (on) campos.first()->setFocus();
        });
    };
    // Adds one filter row and connects its box. A single field spans both value columns, while two
    // fields, as in a range, sit side by side. The row counter is captured by reference, so the
    // order of the calls below is the order on screen.
    auto poe = [&](QCheckBox* c, QList<QWidget*> campos) {
        ls->addWidget(c, linha, 0);
        if (campos.size() == 1) ls->addWidget(campos[0], linha, 1, 1, 2);
        else for (int i = 0; i < campos.size(); ++i) ls->addWidget(campos[i], linha, 1 + i);
        ++linha;
        liga(c, campos);
    };
    // Blanks are dropped when the text is read, so an untouched date comes back as "//" and fails
    // the date check.
    const QString mascaraData = QStringLiteral("99/99/9999;_");
    poe(chkCliente1 = caixa("chkCliente1", "Cliente"), {edtCliente1 = lista("edtCliente1")});
    poe(chkVendedor1 = caixa("chkVendedor1", "Vendedor"), {edtVendedor1 = lista("edtVendedor1")});
    poe(chkMotorista = caixa("chkMotorista", "Motorista"), {edtMotorista = lista("edtMotorista")});
    poe(chkVeiculo = caixa("chkVeiculo", "Veículo"), {edtVeic1 = lista("edtVeic1")});
    poe(chkNumero = caixa("chkNumero", "Número do CTE"), {edtNumero = campo("edtNumero", {}), edtNumero2 = campo("edtNumero2", {})});
    poe(chkCod1 = caixa("chkCod1", "Código da empresa"), {edtcod1 = campo("edtcod1", {})});
    poe(chkDataEmi = caixa("chkDataEmi", "Data de emissão"), {edtData1 = campo("edtData1", mascaraData), edtData2 = campo("edtData2", mascaraData)});
    poe(chkCfop = caixa("chkCfop", "CFOP"), {edtCfop = campo("edtCfop", QStringLiteral("9.999;_"))});
    poe(chkTipoServico = caixa("chkTipoServico", "Tipo de serviço"), {edtTipoServico = lista("edtTipoServico")});
    poe(chkTipoCte = caixa("chkTipoCte", "Tipo de CTE"), {edtTipoCte = lista("edtTipoCte")});
    poe(chkForma = caixa("chkForma", "Forma de pagamento"), {edtForma = lista("edtForma")});
    poe(chkTomador = caixa("chkTomador", "Tomador"), {edtTomador = lista("edtTomador")});
    poe(chkQuem = caixa("chkQuem", "Quem paga"), {edtquem = lista("edtquem")});
    ls->setColumnStretch(1, 1);
    ls->setColumnStretch(2, 1);
    enche(edtTipoServico, {"0 - Normal", "1 - Subcontratação", "2 - Redespacho", "3 - Redespacho intermediário"});
    enche(edtTipoCte, {"0 - CT-e Normal", "1 - CT-e de complemento de valores", "2 - CT-e de anulação de débito", "3 - CT-e substituto do CT-e anulado"});
    enche(edtTomador, {"0 - Remetente", "1 - Expedidor", "2 - Recebedor", "3 - Destinatário"});
    enche(edtForma, {"0 - CIF - pago", "1 - FOB - a pagar", "2 - Outros"});
    enche(edtquem, {"0 - Remetente", "1 - Destinatário"});

    // The registers' lists.
    auto de = [](QComboBox* cb, const QList<QVariantMap>& linhas, const char* codigo, const char* nome) {
        for (const QVariantMap& l : linhas)
            cb->addItem(l.value(QLatin1String(nome)).toString().trimmed(), l.value(QLatin1String(codigo)).toInt());
        // The first entry is preselected, so ticking the box already gives a valid choice. An
        // empty register leaves the index at -1, which FazFiltros refuses.
        cb->setCurrentIndex(cb->count() ? 0 : -1);
    };
    // Without an open module the lists it feeds stay empty, and ticking one of their boxes is
    // refused when the report is asked for.
    if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo)) {
        de(edtVendedor1, m->linhas(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN > 0"), {}, QStringLiteral("NOM_VEN"), QStringLiteral("COD_VEN, NOM_VEN")),
           "COD_VEN", "NOM_VEN");
        de(edtMotorista, m->linhas(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC > 0"), {}, QStringLiteral("NOM_MEC"), QStringLiteral("COD_MEC, NOM_MEC")),
           "COD_MEC", "NOM_MEC");
        // The company's own vehicles.
        vk::db::Query q(m->mainDb,
                        QStringLiteral("select v.cod_vei Codigo, v.pla_vei || ' - ' || coalesce(v.desc_vei, '') || ' - ' || coalesce(v.uf_vei, '') Nome "
                                       "from veiculos v where v.cod_cli = 0 order by v.desc_vei"),
                        {}, &m->mainTx);
        // Columns are read by position: 1 is the text shown, 0 the code kept as data. The coalesce
        // calls in the query keep a null description or state from turning the whole joined text
        // null.
        for (q.Open(); !q.Eof(); q.Next()) edtVeic1->addItem(q.Fields(1).AsString().trimmed(), q.Fields(0).AsInteger());
        q.Close();
        edtVeic1->setCurrentIndex(edtVeic1->count() ? 0 : -1);
    }
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        de(edtCliente1, r->linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"), QStringLiteral("CODIGO, NOME")),
           "CODIGO", "NOME");

    Porcento = new QProgressBar(this);
    Porcento->setObjectName(QStringLiteral("Porcento"));
    Porcento->setValue(0);

    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(ordem);
    opcoes->addWidget(modelos);
    opcoes->addWidget(chkParcelas, 0, Qt::AlignTop);
    opcoes->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(barra);
    l->addLayout(opcoes);
    l->addWidget(selecao);
    l->addWidget(Porcento);
    l->addStretch();
    // This has to run after the fields exist, because it walks the children present at that
    // moment. Push buttons are left out, so the Enter handling in eventFilter doesn't apply to
    // them.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            w->installEventFilter(this);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

// The checking model is the fallback, so a new model needs its own test before the last return.
vk::cte::ModeloRelatorioCte TmrgCTE::modelo() const
{
    using M = vk::cte::ModeloRelatorioCte;
    if (rdCancel->isChecked()) return M::Cancelados;
    if (rdComissao->isChecked()) return M::Comissoes;
    return M::Conferencia;
}

// The structure is reset and then filled in the order of the tests below, stopping at the first
// refused value. After a false return it may be partly filled and must not be used.
bool TmrgCTE::FazFiltros(vk::cte::FiltrosRelatorioCte& f)
{
    // Returns false so that a caller can refuse in one statement. The message needs a dialog
    // module, but the focus moves and the refusal stands without one.
    auto recusa = [this](const QString& m, QWidget* w) {
        if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->Confirma(m, QString::fromUtf8("Atenção"), 3);
        w->setFocus();
        return false;
    };
    // Empty text doesn't convert and is refused, while "0" is accepted.
    auto numero = [](QLineEdit* e, int& v) {
        bool ok = false;
        v = e->text().trimmed().toInt(&ok);
        return ok && v >= 0;
    };
    // The stored data is taken, not the index: a register code for the lists read from the
    // database, the position for the fixed ones.
    auto escolhido = [](QComboBox* cb, std::optional<int>& destino) {
        if (cb->currentIndex() < 0) return false;
        destino = cb->currentData().toInt();
        return true;
    };
    f = {};
    f.porData = rdDataEmis->isChecked();
    f.parcelas = chkParcelas->isChecked();
    // Each row ties a box to its list and to the filter it fills. An unticked box leaves its
    // optional empty, and the query builders then add no clause for it. A new list filter needs a
    // row here and a clause in linhasCte.
    for (auto [chk, cb, destino] : {std::tuple{chkCliente1, edtCliente1, &f.cliente}, {chkVendedor1, edtVendedor1, &f.vendedor},
                                    {chkMotorista, edtMotorista, &f.motorista}, {chkVeiculo, edtVeic1, &f.veiculo},
                                    {chkTipoServico, edtTipoServico, &f.tipoServico}, {chkTipoCte, edtTipoCte, &f.tipoCte},
                                    {chkForma, edtForma, &f.forma}, {chkTomador, edtTomador, &f.tomador}, {chkQuem, edtquem, &f.quem}})
        if (chk->isChecked() && !escolhido(cb, *destino)) return recusa(kValorInvalido, cb);
    if (chkNumero->isChecked()) {
        int a = 0, b = 0;
        if (!numero(edtNumero, a)) return recusa(kValorInvalido, edtNumero);
        if (!numero(edtNumero2, b)) return recusa(kValorInvalido, edtNumero2);
        f.numero = std::pair{a, b};
    }
    if (chkCod1->isChecked()) {
        int a = 0;
        if (!numero(edtcod1, a)) return recusa(kValorInvalido, edtcod1);
        f.empresa = a;
    }
    // The parse is strict, so a half-filled mask or a day such as 31/02/2024 is refused. The focus
    // goes to the date that failed.
    if (chkDataEmi->isChecked()) {
        const QDate a = QDate::fromString(edtData1->text(), QStringLiteral("dd/MM/yyyy"));
        const QDate b = QDate::fromString(edtData2->text(), QStringLiteral("dd/MM/yyyy"));
        if (!a.isValid()) return recusa(kDataInvalida, edtData1);
        if (!b.isValid()) return recusa(kDataInvalida, edtData2);
        f.datas = std::pair{a, b};
    }
    if (chkCfop->isChecked()) {
        // The CT-e keeps its CFOP's digits.
        const QString d = SoNumeros(edtCfop->text());
        // The mask's "5.353" becomes "5353" and passes; a partly typed code leaves fewer than four
        // digits and is refused.
        if (d.size() != 4) return recusa(kValorInvalido, edtCfop);
        f.cfop = d;
    }
    return true;
}

// Runs the report to the text report or, when planilha is set, also to a sheet. It returns false
// when a filter is refused, the data module is absent or no file was chosen, and true once the
// report has run.
bool TmrgCTE::MontaModelo1(bool planilha)
{
    vk::cte::FiltrosRelatorioCte f;
    if (!FazFiltros(f)) return false;
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    if (!m) return false;
    // The report connection sees the databases as they are now.
    m->dtmConectBancoMrg(false);
    m->dtmConectBancoMrg(true);
    // Owns the fallback report until this method returns. The rdp member stays null, so the next
    // run makes its own again.
    std::unique_ptr<TfrmRdp> proprio;
    TfrmRdp* r = rdp;
    if (!r) {
        proprio = std::make_unique<TfrmRdp>();
        r = proprio.get();
    }
    // The cancelled model has no sheet, so the Excel button prints it as the other button does and
    // no file is asked for.
    const bool folha = planilha && modelo() != vk::cte::ModeloRelatorioCte::Cancelados;
    if (folha) {
        excel.File_Excel(QStringLiteral("ABRE"), {});
        if (!excel.aberto()) return false; // no file chosen: nothing written
    }
    // The same 500 is the limit in the step callback below; the two must change together.
    Porcento->setMaximum(500);
    Porcento->setValue(0);
    // Left empty when there is no sheet. The report tests for that to decide whether to write rows
    // and how to finish.
    vk::cte::LinhaPlanilhaCte linha;
    if (folha) linha = [this](const QStringList& l) { excel.File_Excel(QStringLiteral("GRAVA"), l); };
    // The bar steps once per CT-e and starts again every 500.
    auto passo = [this] { Porcento->setValue(Porcento->value() >= 500 ? 1 : Porcento->value() + 1); };
    // The cancelled model never calls the step callback, so its bar stays at 0.
    vk::cte::imprimeRelatorioCte(*r, m_ctx, modelo(), f, QDate::currentDate(), linha, passo);
    // The sheet is closed after the report returns, because rows are written while it runs.
    if (folha) excel.File_Excel(QStringLiteral("FECHA"), {});
    return true;
}

bool TmrgCTE::btnImprimirClick() { return MontaModelo1(false); }

bool TmrgCTE::btnExcelClick() { return MontaModelo1(true); }

bool TmrgCTE::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // In the customer or salesperson list, Enter while it is dropped down chooses.
            for (QComboBox* cb : {edtCliente1, edtVendedor1})
                if (cb->view() && cb->view()->isVisible()) return QDialog::eventFilter(o, e);
            // Enter acts as Tab here. Returning true consumes the key, so neither the field nor
            // the dialog handles it as well.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
