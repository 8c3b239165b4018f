// What the card-payment, service-order and password areas do beyond their catalogued keys.
#include "ConfigAreas.h"
#include "frmConfigGeral.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Table.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vk::config {

namespace {

const QString kAbaTef = QStringLiteral("Configuracao TEF");

// The service columns of the workstation's CONFIGTEF row and their check boxes, in the order
// they are written.
struct ColunaTef {
    const char* coluna;
    const char* check;
};
const ColunaTef kColunasTef[] = {
    {"TEF_VISA_MASTER", "chkTefvisa"}, {"TEF_SITEF", "chkTefSitef"},  {"COD_FORMA_PRZ", "chkPixSitef"},
    {"FORMA_CHQ", "chkTefMP"},         {"COD_FORMA_CHQ", "chkPixMP"}, {"FORMA_CRT", "chkTefPOS"},
    {"COD_FORMA_CRT", "chkPixPOS"},
};

bool marcado(TfrmConfigGeral& f, const char* nome)
{
    auto* c = f.controle<QCheckBox>(QLatin1String(nome));
    return c && c->isChecked();
}

void montaTef(TfrmConfigGeral& f)
{
    auto* l = qobject_cast<QVBoxLayout*>(f.pagina(kAbaTef)->layout());
    auto* titulo = new QLabel(QStringLiteral("Número de serie do disco"));
    auto* serie = new QLabel;
    serie->setObjectName(QStringLiteral("lblSerieHD"));
    l->insertWidget(0, serie);
    l->insertWidget(0, titulo);
    // Kept on the tab but not offered: the first follows the services, the second is retired.
    for (auto [nome, texto] : {std::pair{"chkTefAtv", "TEF instalado neste terminal"},
                               std::pair{"chkTefBanrisul", "TEF Banrisul / Sicredi"}}) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), f.pagina(kAbaTef));
        c->setObjectName(QLatin1String(nome));
        c->hide();
    }
    l->addStretch();
}

void carregaGravaTef(TfrmConfigGeral& f, bool salvar)
{
    TdtmAplicativo& aplic = f.ctx().modAplicativo();
    const QString serial = SerialDoVolume(QStringLiteral("C:\\"));
    if (auto* lbl = f.controle<QLabel>(QStringLiteral("lblSerieHD")))
        lbl->setText(QString::fromUtf8("Número do HD do terminal = ") + serial);
    auto* vias = f.controle<GrupoRadio>(QStringLiteral("rdNumViasTEF"));
    if (!salvar) {
        // Creates the row of a new workstation.
        if (!aplic.AtivaConfiguracaoTEF()) Tger_uteis::mostraFalhaGravacao(QString());
        const auto cursor = aplic.abreSelecao(QStringLiteral("ConfigTef"), QStringLiteral("Serie_Hd = :serie"),
                                                       {{QStringLiteral("serie"), serial}});
        if (cursor->Eof()) return;
        vk::db::Query& q = *cursor;
        // The radio group clamps the copies: 0 chooses nothing, 3 or more the last item.
        if (vias) vias->setItemIndex(q.FieldByName(QStringLiteral("NUM_VIAS_CUPOM")).AsInteger() - 1);
        auto liga = [&](const char* check, const char* coluna) {
            if (auto* c = f.controle<QCheckBox>(QLatin1String(check)))
                c->setChecked(q.FieldByName(QLatin1String(coluna)).AsString() == QLatin1String("T"));
        };
        liga("chkTefAtv", "TEF_HABILITADO");
        for (const ColunaTef& c : kColunasTef) liga(c.check, c.coluna);
        if (TfrmConfigGeral::tefAlterado) TfrmConfigGeral::tefAlterado();
        return;
    }

    aplic.dtmAplicativoOpen({QStringLiteral("ConfigTEF")});
    vk::db::Table* t = aplic.tabela(QStringLiteral("ConfigTEF"));
    if (t->IsEmpty()) {
        aplic.dtmAplicativoclose({QStringLiteral("ConfigTEF")});
        if (!aplic.AtivaConfiguracaoTEF()) throw vk::db::DbError(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
        aplic.dtmAplicativoOpen({QStringLiteral("ConfigTEF")});
    }
    auto tf = [](bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); };
    // Part of the form's save when one is open; alone, kept at once.
    Operacao op(f.ctx());
    try {
        op.aplicativo();
        t->First();
        t->Edit();
        t->FieldByName(QStringLiteral("TEF_BANRISUL")).setValue(QStringLiteral("F"));
        for (const ColunaTef& c : kColunasTef)
            t->FieldByName(QLatin1String(c.coluna)).setValue(tf(marcado(f, c.check)));
        // The PIX services alone do not enable card payments.
        t->FieldByName(QStringLiteral("TEF_HABILITADO"))
            .setValue(tf(marcado(f, "chkTefvisa") || marcado(f, "chkTefSitef") || marcado(f, "chkTefMP")
                         || marcado(f, "chkTefPOS")));
        t->FieldByName(QStringLiteral("NUM_VIAS_CUPOM")).setValue((vias ? std::max(vias->ItemIndex(), 0) : 0) + 1);
        t->Post();
        op.commit().exige();
    } catch (...) {
        if (t->State() != vk::db::DataSetState::Browse) t->Cancel();
        aplic.dtmAplicativoclose({QStringLiteral("ConfigTEF")});
        throw;
    }
    aplic.dtmAplicativoclose({QStringLiteral("ConfigTEF")});
    aplic.AtivaConfiguracaoTEF(); // the module's switches follow the new row
    if (TfrmConfigGeral::tefAlterado) TfrmConfigGeral::tefAlterado();
}

void carregaGravaOS(TfrmConfigGeral& f, bool salvar)
{
    auto* modelo = f.controle<QComboBox>(QStringLiteral("Modelo_MdCupom"));
    if (!salvar) {
        if (modelo) {
            const int i = (QStringLiteral("0") + SoNumeros(f.Busca_Valor_Referencia(QStringLiteral("ModeloIdx_MdCupom")))).toInt();
            modelo->setCurrentIndex(i < modelo->count() ? i : -1);
        }
        return;
    }
    // A workshop cannot use the custom print forms 01, 03 and 04: it prints graphically.
    auto* os = f.controle<GrupoRadio>(QStringLiteral("edtModeloOS"));
    auto* impressao = f.controle<GrupoRadio>(QStringLiteral("edtModeloImpressaoOS"));
    if (os && impressao && os->ItemIndex() == 0) {
        const int i = impressao->ItemIndex();
        if (i == 2 || i == 4 || i == 5) {
            impressao->setItemIndex(1);
            f.Grava_Valor_Referencia(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO GRAFICO"));
        }
    }
    if (modelo) {
        f.Grava_Valor_Referencia(QStringLiteral("Modelo_MdCupom"),
                                 QStringLiteral("0") + SoNumeros(modelo->currentText().left(2)));
        f.Grava_Valor_Referencia(QStringLiteral("ModeloIdx_MdCupom"), QString::number(modelo->currentIndex()));
    }
}

// The standard sales password is mirrored into the CONFIG row "SENHA", which is also the
// sales-release password of its own editor. The row is replaced only when a new password is
// typed (or created when missing) while the switch is on, and removed only when the switch is
// turned off here; saving other settings never touches it.
void carregaGravaSenha(TfrmConfigGeral& f, bool salvar)
{
    auto* chk = f.controle<QCheckBox>(QStringLiteral("chkSenhaPadrao"));
    auto* edt = f.controle<QLineEdit>(QStringLiteral("edtSenhaPadrao"));
    if (!chk || !edt) return;
    if (!salvar) {
        chk->setProperty("carregado", chk->isChecked());
        return;
    }
    TdtmAplicativo& aplic = f.ctx().modAplicativo();
    const QVariantMap hd{{QStringLiteral("hd"), QStringLiteral("SENHA")}};
    const QString onde = QStringLiteral("NRO_HD = :hd");
    const bool existe = !aplic.primeiraLinha(QStringLiteral("CONFIG"), onde, hd, QStringLiteral("NRO_HD")).isEmpty();
    if (chk->isChecked()) {
        if (!edt->text().isEmpty() || !existe) {
            aplic.DeleteRegistro(QStringLiteral("CONFIG"), onde, hd);
            const QString cifrada = f.Busca_Valor_Referencia(QStringLiteral("edtSenhaPadrao"));
            aplic.INSERTFILE(QStringLiteral("CONFIG"), {QStringLiteral("NRO_HD"), QStringLiteral("SENHA"),
                                                        QStringLiteral("MENS_CUPOM1"), cifrada});
        }
    } else if (chk->property("carregado").toBool()) {
        aplic.DeleteRegistro(QStringLiteral("CONFIG"), onde, hd);
    }
    chk->setProperty("carregado", chk->isChecked());
}

} // namespace

std::vector<ExtrasArea> extrasGerais()
{
    return {
        {QStringLiteral("TEF"), montaTef, carregaGravaTef},
        {QStringLiteral("OS"), {}, carregaGravaOS},
        {QStringLiteral("Senha"), {}, carregaGravaSenha},
    };
}

} // namespace vk::config
