#pragma once
// "Relatórios fiscais": one command at a time to the workstation's receipt printer (X reading,
// Z reduction, cash supply and withdrawal, reset, daylight-saving clock, status) and the
// cancellation of a sale: the last coupon of a fiscal printer, or a stored sale picked from the
// coupon search (a non-fiscal sale, or an NFC-e cancelled at the emitter first). The stored sale
// is taken back in one operation, only after its fiscal document was cancelled.
#include "EstornoVenda.h"
#include "JanelaCaixa.h"

#include <data/Contexto.h>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class TfrmPrintNotasQel;

class TMrgRelatoriosFiscais : public JanelaCaixa {
public:
    explicit TMrgRelatoriosFiscais(const Contexto& ctx, QWidget* parent = nullptr);
    ~TMrgRelatoriosFiscais() override; // FormDestroy: the printer port is closed when it was opened

    QRadioButton* rdLeituraX;
    QRadioButton* rdReducaoZ;
    QRadioButton* rdCancelaCupom;
    QRadioButton* rdHorarioVerao;
    QRadioButton* rdEstado;
    QRadioButton* rdLeituraXInicio;
    QRadioButton* rdResetar;
    QRadioButton* rdSuprimento;
    QRadioButton* rdSangria;
    QLineEdit* edtValor;
    QPushButton* btnImprimir;
    QPushButton* btnsair;

    void FormActivate() override;
    void btnImprimirClick();
    void btnsairClick();

    // The POS menu's "Cancelamento de cupons de venda": the form made without showing it, its
    // activation, the cancellation command, and the form freed.
    static void cancelaCuponsDeVenda(const Contexto& ctx);

    // The coupon search ("cupom_fiscal"): the chosen sale as "number^desk^date^" ("print^" may
    // come first); "0" when none was chosen. The program's search unless replaced.
    std::function<QString()> buscaCupom;
    // The fiscal-document console that cancels an NFC-e at the emitter (the program's).
    TfrmPrintNotasQel* notas = nullptr;

private:
    void cancelaCupons();
    void cancelaUltimoCupom();
    void cancelaVendaGravada();
    // The sale found under the number less one is shown and must be confirmed.
    bool confirmaVenda(const vk::caixa::VendaGravada& venda, int cupomPedido);
    // The reversal in one operation; false (and shown) when nothing was kept.
    bool estorna(const vk::caixa::VendaGravada& venda, const QString& tipoDocumento);
    QString descricao(const vk::caixa::VendaGravada& venda) const;

    Contexto m_ctx;
    QString m_porta;
    bool m_cupomAdc = false;
    bool m_abrirPorta = true;
    bool m_estornosConcluidos = false;
    bool m_portaAberta = false;
};
