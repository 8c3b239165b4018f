#pragma once
// The part the seller coverage and the potential analysis windows share: on each tab the
// period ("Data de emissão", starting empty) and the four "Processa" boxes, read into the kinds
// of sales counted; a period that does not read is refused naming its filter.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/rules/VendasPorVendedor.h>

class QGridLayout;

class JanelaVendasPeriodo : public JanelaRelatorio {
    Q_OBJECT
public:
    using JanelaRelatorio::JanelaRelatorio;

    struct Processa {
        QCheckBox* chkData = nullptr;
        QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
        QCheckBox *chkPC = nullptr, *chkPN = nullptr, *chkPcFat = nullptr, *chkPcNFat = nullptr;
    };

protected:
    // A tab: on the left the boxes given (order, model...) over a stretch, on the right the
    // group "Seleção" whose grid the filters fill row by row.
    struct Aba {
        QWidget* aba = nullptr;
        QGridLayout* grade = nullptr;
        int linha = 0;
        // One filter row: the check box and its field.
        void filtro(QWidget* caixa, QWidget* campo);
        // Ends the grid (its last rows and columns stretch).
        QWidget* fecha();
    };
    Aba abaComSelecao(const char* nome, const QList<QWidget*>& esquerda);
    // "Vendedor" with its look-up; "Cidade" with its upper-case prefix.
    QCheckBox* filtroVendedor(Aba& a, const char* chk, const char* edt, QComboBox*& lista);
    QCheckBox* filtroCidade(Aba& a, QLineEdit*& edit);
    // The rows of the period and the boxes under `linha` of the grid; `sufixo` ends the boxes'
    // names, the date edits are named as given.
    Processa caixasProcessa(QWidget* pai, QGridLayout* g, int& linha, const char* sufixo, const char* data1, const char* data2);
    // Nothing when the period is refused; `periodo` takes "Periodo: <first> a <second>" as typed.
    std::optional<vk::relatorios::vendas::FiltroVendas> leProcessa(const Processa& p, QString& periodo);
    // The look-up's code, nothing when none is chosen.
    static std::optional<int> escolhido(QComboBox* c);
};
