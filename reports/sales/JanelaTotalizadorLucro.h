#pragma once
// The sales totaliser with profit ("Totalizador de vendas  c/ lucro"): the period (today - 30 to
// today at the first activation), the coupon and invoice sections switched on or off, the cost
// basis; print only, 80 columns.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/TotalizadorLucro.h>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TdtmAplicativo;

namespace vk::relatorios::vendas {

struct OpcoesTotalizadorLucro {
    QDate de, ate;
    QString periodo;  // "Periodo de: ... a ..." as typed
    bool cupons = true, notas = true;
    BaseCusto base = BaseCusto::Medio;
};

bool imprimeTotalizadorLucro(Molde& m, Base b, const OpcoesTotalizadorLucro& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas

class TmrgTotalizadorVendas : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgTotalizadorVendas(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox *chkcupom = nullptr, *chkNota = nullptr;
    QComboBox* lstCompararCompra = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmAplicativo& m_aplicativo;
};
