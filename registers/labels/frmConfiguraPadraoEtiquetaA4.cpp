/*
 * Lets the user edit four stored settings of the A4 label sheets: three millimetre differences and
 * the bar-code kind. The constructor builds the fields and ends by loading them from the
 * configuration store through FormActivate. OK writes the four values in one operation and closes
 * the window once the commit has succeeded; Cancel leaves the store as it was.
 */
#include "frmConfiguraPadraoEtiquetaA4.h"

#include "registers/labels/rules/EtiquetasA4.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TfrmConfiguraPadraoEtiquetaA4::TfrmConfiguraPadraoEtiquetaA4(TdtmAplicativo& aplicativo, ConfigGeralStore& config, QWidget* parent)
    : QDialog(parent), m_api(aplicativo), m_config(config)
{
    setObjectName(QStringLiteral("frmConfiguraPadraoEtiquetaA4"));
    setWindowTitle(QString::fromUtf8("Configurar padrão para etiquetas A4"));
    setMinimumWidth(480);
    auto* form = new QFormLayout(this);
    auto numero = [this](const char* nome) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QLatin1String(nome));
        // Both signs are accepted because the value is a correction, not a size. A spin box clamps
        // what it is given, so a stored 1500 shows as 999, and OK would then store 999.
        s->setRange(-999, 999);
        s->setSuffix(QStringLiteral(" MM"));
        return s;
    };
    edtAltPag = numero("edtAltPag");
    edtLarPag = numero("edtLarPag");
    edtAltEti = numero("edtAltEti");
    edtModEti = new QComboBox(this);
    edtModEti->setObjectName(QStringLiteral("edtModEti"));
    // The setting keeps the position in this list, not its text, so reordering tiposBarrasA4()
    // would change the meaning of numbers already stored.
    edtModEti->addItems(vk::etiquetas::tiposBarrasA4());
    form->addRow(QString::fromUtf8("Diferença para altura total da folha"), edtAltPag);
    form->addRow(QString::fromUtf8("Diferença para largura total da folha"), edtLarPag);
    form->addRow(QString::fromUtf8("Diferença para altura da etiqueta"), edtAltEti);
    form->addRow(QStringLiteral("Modelo do codigo de barras"), edtModEti);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    form->addRow(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmConfiguraPadraoEtiquetaA4::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FormActivate();
}

void TfrmConfiguraPadraoEtiquetaA4::FormActivate()
{
    // A stored text that is not a number shows as 0 here; the sheets refuse it when they read it.
    auto le = [this](const char* chave) {
        try {
            return vk::etiquetas::diferencaA4(m_config.Busca_Valor_Referencia(QLatin1String(chave)));
        } catch (const std::exception&) {
            return 0;
        }
    };
    edtAltPag->setValue(le("format_edtAltPag"));
    edtLarPag->setValue(le("format_edtLarPag"));
    edtAltEti->setValue(le("format_edtAltEti"));
    const int tipo = le("format_edtModEti");
    // A stored -1, or a number past the last kind, selects the first entry instead of leaving the
    // list without a choice.
    edtModEti->setCurrentIndex(tipo >= 0 && tipo < edtModEti->count() ? tipo : 0);
}

void TfrmConfiguraPadraoEtiquetaA4::BitBtn1Click()
{
    Operacao op({.aplicativo = &m_api});
    op.aplicativo();
    vk::etiquetas::gravaConfigA4(m_config, {edtAltPag->value(), edtLarPag->value(), edtAltEti->value(), edtModEti->currentIndex()});
    // When the commit fails the dialog stays open with the typed values, so the user can press OK
    // again or cancel.
    if (!Tger_uteis::gravou(op))
        return;
    accept();
}
