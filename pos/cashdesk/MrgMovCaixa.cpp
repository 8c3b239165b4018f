/*
 * Collects the filters of the desk movement report and starts its printing. The constructor lays
 * out the controls in the shared frame, with the date and operator fields disabled until their
 * check boxes are ticked. The base class calls FormActivate at the first showing, which dresses
 * the tool bar. BtnImprimeClick then copies the state of the controls into a FiltroMovimento and
 * hands it to ImprimeMovimento, with a callback that moves the progress bar.
 */
#include "MrgMovCaixa.h"

#include "RelatorioMovimento.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/RadioGroup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

TMrgMovCaixa::TMrgMovCaixa(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("MrgMovCaixa"), QStringLiteral("Movimento de caixa"), parent), m_ctx(ctx)
{
    resize(820, 400);
    btnVoltar = botao("btnVoltar");
    BtnImprime = botao("BtnImprime");
    chkData = new QCheckBox(QStringLiteral("Data do caixa"), corpo);
    chkData->setObjectName(QStringLiteral("chkData"));
    chkData->setGeometry(20, 14, 150, 22);
    // Makes one end of the period. Both dates start at today and disabled, matching the unticked
    // chkData, because the toggled signal fires only on a change and would not set this first
    // state.
    auto data = [this](const char* nome, int x) {
        auto* d = new QDateEdit(QDate::currentDate(), corpo);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setGeometry(x, 14, 120, 24);
        d->setEnabled(false);
        return d;
    };
    edtData1 = data("edtData1", 180);
    edtData2 = data("edtData2", 320);
    chkOperador = new QCheckBox(QStringLiteral("Operador"), corpo);
    chkOperador->setObjectName(QStringLiteral("chkOperador"));
    chkOperador->setGeometry(20, 46, 150, 22);
    EdtOperador = new QLineEdit(corpo);
    EdtOperador->setObjectName(QStringLiteral("EdtOperador"));
    EdtOperador->setMaxLength(30);
    EdtOperador->setGeometry(180, 46, 260, 24);
    EdtOperador->setEnabled(false);
    maiusculas(EdtOperador);
    chkF2 = new QCheckBox(QString::fromUtf8("Somente lançamentos de F2 "), corpo);
    chkF2->setObjectName(QStringLiteral("chkF2"));
    chkF2->setGeometry(20, 78, 250, 22);
    auto* l = new QLabel(QStringLiteral("Ordem"), corpo);
    l->setGeometry(20, 110, 150, 22);
    edtOrdem = new QComboBox(corpo);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    edtOrdem->addItem(QStringLiteral("Data do caixa"));
    edtOrdem->setGeometry(180, 110, 200, 24);
    rgModelo = new vk::ui::RadioGroup(QStringLiteral("Modelo"), corpo);
    rgModelo->setObjectName(QStringLiteral("rgModelo"));
    // The order of these items is part of the logic: BtnImprimeClick casts the selected index
    // straight to ModeloMovimento. Moving or inserting an item without changing that enumeration
    // would print another model than the one chosen.
    rgModelo->setItens({{QString::fromUtf8("Relatório"), QStringLiteral("0")},
                        {QString::fromUtf8("Relatório p/ data"), QStringLiteral("1")},
                        {QString::fromUtf8("Relatório p/ caixa"), QStringLiteral("2")},
                        {QString::fromUtf8("Relatório por média"), QStringLiteral("3")}},
                       2);
    rgModelo->setGeometry(20, 146, 420, 80);
    rgModelo->setCurrentIndex(0);
    pbProgresso = new QProgressBar(corpo);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setGeometry(20, 240, 420, 20);
    pbProgresso->setValue(0);
    // The fields are enabled before the focus is set, since a disabled widget cannot take the
    // keyboard focus. Unticking disables them but leaves the dates as they were.
    connect(chkData, &QCheckBox::toggled, this, [this](bool on) {
        edtData1->setEnabled(on);
        edtData2->setEnabled(on);
        if (on) edtData1->setFocus();
    });
    connect(chkOperador, &QCheckBox::toggled, this, [this](bool on) {
        EdtOperador->setEnabled(on);
        if (on) EdtOperador->setFocus();
    });
    // Leaving the window closes it as accepted; the choices are not stored anywhere by this class.
    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::accept);
    connect(BtnImprime, &QToolButton::clicked, this, &TMrgMovCaixa::BtnImprimeClick);
}

void TMrgMovCaixa::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QString::fromUtf8("Relatório de movimento de caixa"), {{QStringLiteral("Voltar"), QString(), btnVoltar},
                                                                   {QStringLiteral("Pipe"), QString(), nullptr},
                                                                   {QStringLiteral("Imprimir"), QString(), BtnImprime}});
}

// The dates and the operator text are copied even when their boxes are unticked, so porData and
// porOperador travel with them to tell whether the user chose those filters.
void TMrgMovCaixa::BtnImprimeClick()
{
    vk::caixa::FiltroMovimento f;
    f.porData = chkData->isChecked();
    f.inicio = edtData1->date();
    f.fim = edtData2->date();
    f.porOperador = chkOperador->isChecked();
    f.operador = EdtOperador->text();
    f.somenteF2 = chkF2->isChecked();
    // A group without a selection would give index -1; the lower bound turns that into 0, the
    // first model, before the cast.
    f.modelo = static_cast<vk::caixa::ModeloMovimento>(std::max(0, rgModelo->currentIndex()));
    // This label goes to the report as it stands when no application functions object is in use to
    // be asked for the name.
    QString outros = QStringLiteral("Outros");
    if (m_ctx.funcoesEmUso())
        m_ctx.funcoesEmUso()->Nome_forma_Cx_outros(outros);
    if (frmRdp)
        vk::caixa::ImprimeMovimento(*frmRdp, m_ctx.modAplicativo(), f, outros, [this](int feitos, int total) {
            // The maximum is kept at 1 or more because a Qt progress bar whose minimum and maximum
            // are both 0 shows a busy animation. With a total of 0 the bar therefore stays an
            // ordinary one running from 0 to 1.
            pbProgresso->setMaximum(std::max(1, total));
            pbProgresso->setValue(feitos);
        });
}
