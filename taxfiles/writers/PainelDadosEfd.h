#pragma once
// The grid view of the staged data a writer run may show ("Visualizar grade de dados"): one tab
// per staging record set and the summing boxes of the notes, note items, coupons and Z
// reductions. It works on any in-memory record sets with the staging columns; a set the run
// did not fill is left out as an empty tab. A sum names a column of the set; any other name is
// refused with a message.
#include <data/Contexto.h>

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace vk {
class Decimal;
}
namespace vk::db {
class MemTable;
}
namespace vk::ui {
class DataGrid;
}

class PainelDadosEfd : public QWidget {
    Q_OBJECT
public:
    struct Conjuntos {
        vk::db::MemTable* produtos = nullptr;      // tblB_0200
        vk::db::MemTable* participantes = nullptr; // tblB_0150
        vk::db::MemTable* notas = nullptr;         // tblB_C100
        vk::db::MemTable* itens = nullptr;         // tblB_C170
        vk::db::MemTable* inventario = nullptr;
        vk::db::MemTable* blocoK = nullptr;
        vk::db::MemTable* bombas = nullptr;
        vk::db::MemTable* lmc = nullptr;
        vk::db::MemTable* reducoes = nullptr;      // Z reductions
        vk::db::MemTable* totalizadores = nullptr; // their totalizers (cod_tot_par)
        vk::db::MemTable* cupons = nullptr;
        vk::db::MemTable* itensCupom = nullptr;
        vk::db::MemTable* inventarioSt = nullptr;
    };
    PainelDadosEfd(const Contexto& ctx, const Conjuntos& conjuntos, QWidget* parent = nullptr);

    QTabWidget* pageVer;
    QRadioButton *RadioButton1, *RadioButton2; // participants by name / by code
    QLineEdit *edtsomas2, *edtSoma;            // "Notas"
    QLineEdit *edtCampoS, *edtPc, *edtNAt, *edtSomaItens; // "Itens de Notas"
    QLineEdit* edtCampo;                        // "Cupom Fiscal"
    QRadioButton *rdCupom, *rdItem;
    QLabel* lblSomaCupom;
    QLineEdit *edtcmpordz, *edtTot;             // "Reducao Z"
    QRadioButton *rdTotRdz, *rdRdz;
    QLabel* lblSomaRdz;
    QPushButton *btnSoma2, *somaCst, *btnSomaCF, *btnSomaRdz;

    void RadioButton1Click();
    void RadioButton2Click();
    void btnSoma2Click();
    void somaCstClick();
    void btnSomaCFClick();
    void btnSomaRdzClick();

private:
    vk::ui::DataGrid* grade(vk::db::MemTable* t);
    void mensagem(const QString& texto);
    QString mostra(const vk::Decimal& v) const;

    Contexto m_ctx;
    Conjuntos m_c;
};
