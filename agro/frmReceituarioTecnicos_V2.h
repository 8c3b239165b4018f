#pragma once
// "Técnicos agrícolas": the professionals who sign prescriptions (TECNICOAGRICOLA), with the
// address, CPF and registration printed on each one. A new technician takes the next value of
// GERA_CODIGO_TECNICO; one named on a prescription is kept.
#include "registers/common/frmCadastroPadrao.h"

class QLineEdit;
namespace vk::ui {
class RadioGroup;
}

class TfrmReceituarioTecnicos_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    TfrmReceituarioTecnicos_V2(const Contexto& ctx, vk::db::Table& tabela, QWidget* parent = nullptr);

    void edtCepExit();
    // Leaving "CPF": an invalid CPF is told and keeps the focus (false).
    bool edtCNPJExit();
    void btnBuscaCidadeClick();

    QLineEdit *edtNome = nullptr, *edtCep = nullptr, *edtCidade = nullptr, *edtUF = nullptr, *edtCpf = nullptr;
    QToolButton* btnBuscaCidade = nullptr;
    vk::ui::RadioGroup* edtTipProf = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
