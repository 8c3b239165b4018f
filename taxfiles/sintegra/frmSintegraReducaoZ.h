#pragma once
// "Reducao Z": the Z reductions of the fiscal printers (REDUCAOZ), keyed from the printed
// reduction on the register pattern. "Incluir" prefills from the newest reduction of the
// printer (with two or more printers the serial list is shown first and nothing is prefilled
// until one is chosen); entering the first and last coupon numbers while inserting reads the
// day's coupon items; the grand total and the net sale are computed as the cursor enters them;
// the list is filtered by date with "Data de emissão" and "Atualizar >>>".
#include "registers/common/frmCadastroPadrao.h"

#include <taxfiles/sintegra/rules/ReducaoZ.h>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmSintegraReducaoZ : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    TfrmSintegraReducaoZ(const Contexto& ctx, vk::db::Table& tabela, QWidget* parent = nullptr);

    void btnIncluirClick() override;
    void gridSerialDblClick();
    void btnatualizaConsultaClick();

    QTableWidget* gridSerial = nullptr;
    QCheckBox* chkData = nullptr;
    QDateEdit *edtDataIni = nullptr, *edtDataFim = nullptr;
    QPushButton* btnatualizaConsulta = nullptr;
    const vk::sintegra::UltimaReducao& ultima() const { return m_ultima; }

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void depoisDeAtivar() override;
    void aoMudarModo(int modo) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void entraCampo(const QString& campo);
    vk::sintegra::UltimaReducao m_ultima;
    bool m_padroes = false;
};
